#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "checkers/checkers_game.h"
#include "checkers/pdn.h"
#include "support/temporary_directory.h"

namespace tornval::checkers {
namespace {

// Saved games in the test's own temporary directory.
class CheckersPdn : public ::testing::Test {
protected:
    static void play(CheckersGame& game, const std::vector<std::string>& moves) {
        for (const std::string& move : moves) {
            std::string error;
            ASSERT_TRUE(game.play_move(move, error)) << move << ": " << error;
        }
    }

    TemporaryDirectory directory;
};

TEST_F(CheckersPdn, SavedGameFromTheStartLoadsBack) {
    CheckersGame game;
    play(game, {"c3d4", "f6e5", "d4f6", "g7e5", "b2c3", "h6g5"});
    ASSERT_TRUE(game.undo());
    ASSERT_TRUE(game.undo());
    std::string error;
    ASSERT_TRUE(game.save(directory / "game.mvg", error)) << error;
    game.to_end();
    const std::string text = read_whole_file(directory / "game.mvg");
    EXPECT_NE(text.find("[GameType \"21\"]"), std::string::npos);
    EXPECT_EQ(text.find("[FEN"), std::string::npos) << "no FEN for the usual start";
    EXPECT_NE(text.find("1. 11-15 22-18 2. 15x22 25x18 3. 8-11 21-17"), std::string::npos) << text;

    CheckersGame loaded;
    ASSERT_TRUE(loaded.load(directory / "game.mvg", error)) << error;
    EXPECT_EQ(loaded.moves_text(), game.moves_text());
    EXPECT_EQ(loaded.position_text(), game.position_text());
}

TEST_F(CheckersPdn, SetPositionAndMultiJumpRoundTrip) {
    CheckersGame game;
    std::string error;
    ASSERT_TRUE(game.set_position("8/p7/5p2/8/3p4/2P5/1P6/6P1 b", error)) << error;
    play(game, {"a7b6", "c3e5", "e5g7"});
    ASSERT_TRUE(game.save(directory / "set.mvg", error)) << error;
    const std::string text = read_whole_file(directory / "set.mvg");
    EXPECT_NE(text.find("[SetUp \"1\"]"), std::string::npos) << text;
    EXPECT_NE(text.find("[FEN \"W:W15,22,28:B1,8,11\"]"), std::string::npos) << text;
    EXPECT_NE(text.find("1... 28-24 2. 11x18x25"), std::string::npos) << text;

    CheckersGame loaded;
    ASSERT_TRUE(loaded.load(directory / "set.mvg", error)) << error;
    EXPECT_EQ(loaded.moves_text(), "a7b6 c3e5 e5g7");
    EXPECT_EQ(loaded.position_text(), game.position_text());
    loaded.to_start();
    EXPECT_EQ(loaded.position_text(), "8/p7/5p2/8/3p4/2P5/1P6/6P1 b");
}

TEST_F(CheckersPdn, TagsOfALoadedGameAreKeptOnSaving) {
    const std::string file = directory / "club.pdn";
    write_whole_file(file,
                     "[Event \"Club match\"]\n[Date \"1999.05.01\"]\n"
                     "[Black \"Smith, A\"]\n[White \"Jones, B\"]\n"
                     "[Result \"1-0\"]\n[GameType \"21\"]\n\n1. 11-15 23-19 1-0\n");
    CheckersGame game;
    std::string error;
    ASSERT_TRUE(game.load(file, error)) << error;
    EXPECT_EQ(game.moves_text(), "c3d4 d6c5");
    ASSERT_TRUE(game.save(directory / "again.pdn", error)) << error;
    const std::string text = read_whole_file(directory / "again.pdn");
    for (const char* tag : {"[Event \"Club match\"]", "[Date \"1999.05.01\"]", "[Black \"Smith, A\"]",
                            "[White \"Jones, B\"]", "[Result \"1-0\"]"}) {
        EXPECT_NE(text.find(tag), std::string::npos) << tag << "\n" << text;
    }
}

// Found by fuzzing: the tag's text was written as the last word of the
// moves, where reading it back refused it as an unreadable move.
TEST_F(CheckersPdn, ResultTagThatIsNoResultReadsBackAfterSaving) {
    const std::string file = directory / "odd.pdn";
    write_whole_file(file, "[Result \"&\"]\n[GameType \"21\"]\n\n1. 11-15 *\n");
    CheckersGame game;
    std::string error;
    ASSERT_TRUE(game.load(file, error)) << error;
    ASSERT_TRUE(game.save(directory / "again.pdn", error)) << error;
    const std::string text = read_whole_file(directory / "again.pdn");
    EXPECT_NE(text.find("[Result \"&\"]"), std::string::npos) << text;
    EXPECT_NE(text.find("11-15 *"), std::string::npos) << text;
    CheckersGame loaded;
    ASSERT_TRUE(loaded.load(directory / "again.pdn", error)) << error;
    EXPECT_EQ(loaded.moves_text(), "c3d4");
}

TEST(CheckersPdnText, AResultTagBrokenByLineBreaksIsWrittenAsTheResultItSpells) {
    // Found by fuzzing: the tag is written without its carriage returns, and
    // the termination marker must agree with it for the file to read back.
    std::string error;
    const std::optional<PdnGame> game = read_pdn("[Result \"1/\r\r2-1/2\"]\n\n1. 11-15 *\n", error);
    ASSERT_TRUE(game) << error;
    const std::string written = write_pdn(*game);
    EXPECT_NE(written.find("[Result \"1/2-1/2\"]"), std::string::npos) << written;
    EXPECT_NE(written.find("11-15 1/2-1/2"), std::string::npos) << written;
    const std::optional<PdnGame> again = read_pdn(written, error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(write_pdn(*again), written);
}

// A jump still under way at the end of the game is no whole PDN move.
TEST_F(CheckersPdn, UnfinishedJumpIsLeftOutOfTheSavedGame) {
    CheckersGame game;
    std::string error;
    ASSERT_TRUE(game.set_position("8/8/5p2/8/3p4/2P5/8/6P1 w", error)) << error;
    play(game, {"c3e5"});
    ASSERT_TRUE(game.save(directory / "half.mvg", error)) << error;
    CheckersGame loaded;
    ASSERT_TRUE(loaded.load(directory / "half.mvg", error)) << error;
    EXPECT_EQ(loaded.moves_text(), "");
    EXPECT_EQ(loaded.position_text(), "8/8/5p2/8/3p4/2P5/8/6P1 w");
}

TEST_F(CheckersPdn, FinishedGameRecordsTheResultInPdnColours) {
    CheckersGame game;
    std::string error;
    ASSERT_TRUE(game.set_position("8/8/8/8/3p4/2P5/8/8 w", error)) << error;
    play(game, {"c3e5"});
    ASSERT_TRUE(game.save(directory / "won.mvg", error)) << error;
    const std::string text = read_whole_file(directory / "won.mvg");
    EXPECT_NE(text.find("[Result \"0-1\"]"), std::string::npos) << "the first side is PDN's Black\n" << text;
    EXPECT_NE(text.find("11x18 0-1"), std::string::npos) << text;
}

// Other programs write jumps in several ways; all must read the same.
TEST_F(CheckersPdn, OrdinaryPdnFormsAreRead) {
    const std::string prefix =
        "[Event \"Club match\"]\n[GameType \"21\"]\n[SetUp \"1\"]\n"
        "[FEN \"B:W15,22:B1,11\"]\n";
    const std::vector<std::string> movetexts{
        "1. 11x18x25 *",  "1. 11x25 1-0",
        "1. 11x18 18x25", "{opening comment} 1. 11x25! (1. 1-5 {a variation}) $3 ; rest of line\n *",
        "1.11x25",        "1. 1118 1825 *",
    };
    for (const std::string& movetext : movetexts) {
        std::string error;
        const std::optional<PdnGame> game = read_pdn(prefix + movetext, error);
        ASSERT_TRUE(game) << movetext << ": " << error;
        ASSERT_EQ(game->moves.size(), 1U) << movetext;
        EXPECT_EQ(pdn_move_text(game->moves[0]), "11x18x25") << movetext;
        EXPECT_EQ(game->event, "Club match");
    }
}

// The man on 3 reaches 19 by way of 10 (taking 7 and 15) or of 12 (taking 8
// and 16): "3x19" alone does not say which.
TEST_F(CheckersPdn, AmbiguousShortCaptureIsRejectedAndFullPathsAreRead) {
    const std::string prefix = "[GameType \"21\"]\n[FEN \"B:W7,8,15,16:B3\"]\n";
    std::string error;
    EXPECT_FALSE(read_pdn(prefix + "1. 3x19 *", error));
    EXPECT_NE(error.find("ambiguous"), std::string::npos) << error;

    const std::optional<PdnGame> by_ten = read_pdn(prefix + "1. 3x10x19 *", error);
    const std::optional<PdnGame> by_twelve = read_pdn(prefix + "1. 3x12x19 *", error);
    ASSERT_TRUE(by_ten && by_twelve) << error;
    EXPECT_EQ(by_ten->moves[0].captured, square_bit(6) | square_bit(14));
    EXPECT_EQ(by_twelve->moves[0].captured, square_bit(7) | square_bit(15));
}

struct BadFile {
    const char* name;
    std::string text;
};

TEST_F(CheckersPdn, UnreadableFilesFailAndChangeNothing) {
    const std::vector<BadFile> cases{
        {"empty", ""},
        {"binary", std::string("\x00\x01\xff\xfe garbage \x80", 14)},
        {"chess", "[Event \"?\"]\n[Result \"*\"]\n\n1. e4 e5 2. Nf3 *\n"},
        {"chess without moves", "[Event \"?\"]\n[White \"a\"]\n[Result \"*\"]\n\n*\n"},
        {"illegal move", "[GameType \"21\"]\n1. 11-20 *\n"},
        {"capture ignored", "[GameType \"21\"]\n1. 11-15 22-18 2. 9-13 *\n"},
        {"unfinished capture", "[GameType \"21\"]\n[FEN \"B:W15,22:B1,11\"]\n1. 11x18 *\n"},
        {"other game type", "[GameType \"20\"]\n1. 32-28 *\n"},
        {"bad FEN", "[GameType \"21\"]\n[FEN \"B:W40:B1\"]\n*\n"},
        {"bad tag", "[GameType 21]\n1. 11-15 *\n"},
        {"unterminated tag", "[Event \"never ends\n1. 11-15 *\n"},
    };
    for (const BadFile& entry : cases) {
        CheckersGame game;
        std::string error;
        ASSERT_TRUE(game.play_move("c3d4", error));
        const std::string file = directory / "bad.pdn";
        write_whole_file(file, entry.text);
        EXPECT_FALSE(game.load(file, error)) << entry.name;
        EXPECT_FALSE(error.empty()) << entry.name;
        EXPECT_EQ(game.moves_text(), "c3d4") << entry.name;
        EXPECT_EQ(game.side_to_move(), 1) << entry.name;
    }
    CheckersGame game;
    std::string error;
    EXPECT_FALSE(game.load(directory / "missing.mvg", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(game.load(directory.path().string(), error)) << "a directory is no saved game";
}

TEST_F(CheckersPdn, SaveToAnUnwritablePlaceFails) {
    CheckersGame game;
    std::string error;
    EXPECT_FALSE(game.save(directory / "no/such/dir/game.mvg", error));
    EXPECT_FALSE(error.empty());
}

// Random bytes and damaged copies of a good game must only ever be read or
// refused with a reason; refused texts leave the game as it was.
TEST_F(CheckersPdn, DamagedTextsAreReadOrRefusedNeverCrash) {
    const std::string good =
        "[Event \"x\"]\n[GameType \"21\"]\n[FEN \"B:W15,22,K30:B1,11,K4\"]\n"
        "{c} 1. 11x18x25 (1. 1-5) 30x21 2. 4-8 $1 21-17 *\n";
    std::string error;
    ASSERT_TRUE(read_pdn(good, error)) << error;
    std::mt19937 random(12345);
    const std::string alphabet = "[]{}()\";:-x.0123456789KWBk*/ \n\t\\";
    for (int round = 0; round < 3000; ++round) {
        std::string text = good;
        const int edits = 1 + static_cast<int>(random() % 6);
        for (int edit = 0; edit < edits && !text.empty(); ++edit) {
            const std::size_t at = random() % text.size();
            switch (random() % 3) {
            case 0: text.erase(at, 1 + random() % 4); break;
            case 1: text.insert(at, 1, alphabet[random() % alphabet.size()]); break;
            default: text[at] = static_cast<char>(random() % 256); break;
            }
        }
        error.clear();
        if (!read_pdn(text, error)) {
            EXPECT_FALSE(error.empty()) << text;
        }
    }
    for (int round = 0; round < 300; ++round) {
        std::string text(random() % 200, ' ');
        for (char& letter : text) {
            letter = static_cast<char>(random() % 256);
        }
        CheckersGame game;
        std::string reason;
        if (!game.set_position(text, reason)) {
            EXPECT_FALSE(reason.empty());
            EXPECT_EQ(game.moves_text(), "");
        }
        (void)read_pdn(text, reason);
    }
}

}  // namespace
}  // namespace tornval::checkers
