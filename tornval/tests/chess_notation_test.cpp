/*
 * Takes chess moves and games through their written forms and back. Single moves are read from
 * coordinate text, written as SAN and read again on the same position, with looser spellings
 * accepted and ambiguous or malformed ones refused. Whole games are played, saved, inspected as
 * text and loaded into a second ChessGame, which must arrive at the same moves and position.
 * Failed loads and saves must leave the game or the old file as it was.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "chess/chess_game.h"
#include "chess/movegen.h"
#include "chess/pgn.h"
#include "chess/san.h"
#include "chess_test_position.h"
#include "support/temporary_directory.h"

namespace tornval::chess {
namespace {

struct SanCase {
    const char* fen;
    const char* uci;
    const char* san;
};

// The file letter is preferred, then the rank digit, then both. With queens on a1, c1 and a3 all
// reaching b2, c names one file and 3 names one rank, but the queen on a1 shares its file with a3
// and its rank with c1, so it needs both.
const SanCase SAN_CASES[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", "e4"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3", "Nf3"},
    // Disambiguation by file, by rank, by both.
    {"4k3/8/8/8/8/8/8/1N1K1N2 w - - 0 1", "b1d2", "Nbd2"},
    {"4k3/8/8/8/8/8/8/1N1K1N2 w - - 0 1", "f1d2", "Nfd2"},
    {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3"},
    {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a5a3", "R5a3"},
    {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a1b2", "Qa1b2"},
    {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "c1b2", "Qcb2"},
    {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a3b2", "Q3b2"},
    // A pinned knight cannot go there, so no disambiguation.
    {"4r1k1/8/8/8/8/2N1N3/8/4K3 w - - 0 1", "c3d5", "Nd5"},
    // Captures, en passant, promotions, castling, check and mate.
    {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", "exd5"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "e5d6", "exd6"},
    {"1k6/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", "e8=Q+"},
    {"3rk3/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8n", "exd8=N"},
    {"3r4/4P3/4k3/8/8/8/8/4K3 w - - 0 1", "e7d8n", "exd8=N+"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "O-O"},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "O-O-O"},
    {"rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2", "d8h4", "Qh4#"},
};

TEST(San, WritesAndReadsTheTable) {
    for (const SanCase& c : SAN_CASES) {
        const Position pos = position_of(c.fen);
        const auto move = parse_uci_move(pos, c.uci);
        ASSERT_TRUE(move) << c.fen << " " << c.uci;
        EXPECT_EQ(to_san(pos, *move), c.san) << c.fen << " " << c.uci;
        EXPECT_EQ(parse_san(pos, c.san), move) << c.fen << " " << c.san;
    }
}

// The looser forms are annotation marks, more disambiguation than needed, plain coordinates,
// castling with zeros, a promotion without its equals sign and a capture without its x.
TEST(San, AcceptsCommonVariantsOfWriting) {
    const struct {
        const char* fen;
        const char* text;
        const char* uci;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Nf3!?", "g1f3"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Ng1f3", "g1f3"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", "e2e4"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "0-0", "e1g1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "0-0-0", "e1c1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", "e1c1"},
        {"1k6/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8Q", "e7e8q"},
        {"1k6/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8=R", "e7e8r"},
        {"1k6/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", "e7e8n"},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "exd5", "e4d5"},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "ed5", "e4d5"},
    };
    for (const auto& c : cases) {
        const Position pos = position_of(c.fen);
        const auto move = parse_san(pos, c.text);
        ASSERT_TRUE(move) << c.fen << " " << c.text;
        EXPECT_EQ(move->to_uci(), c.uci) << c.text;
    }
}

// Nd2 fits both knights and must be refused rather than settled by taking one. Nd3 and Kd3 are out
// of reach, O-O has no castling right, Nbbd2 names the file twice, and exd5=Q promotes on the
// fifth rank.
TEST(San, RefusesAmbiguousIllegalAndGarbage) {
    const struct {
        const char* fen;
        const char* text;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/1N1K1N2 w - - 0 1", "Nd2"},    {"4k3/8/8/8/8/8/8/1N1K1N2 w - - 0 1", "Nd3"},
        {"4k3/8/8/8/8/8/8/1N1K1N2 w - - 0 1", "Kd3"},    {"4k3/8/8/8/8/8/8/1N1K1N2 w - - 0 1", "O-O"},
        {"4k3/8/8/8/8/8/8/1N1K1N2 w - - 0 1", "Zz9"},    {"4k3/8/8/8/8/8/8/1N1K1N2 w - - 0 1", ""},
        {"4k3/8/8/8/8/8/8/1N1K1N2 w - - 0 1", "+"},      {"4k3/8/8/8/8/8/8/1N1K1N2 w - - 0 1", "Nbbd2"},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "exd5=Q"}, {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4xd5xx"},
    };
    for (const auto& c : cases) EXPECT_FALSE(parse_san(position_of(c.fen), c.text).has_value()) << c.text;
}

TEST(San, FormOfAMoveIsToldApartFromOtherWords) {
    // No position is given, so the shape alone counts: Kd3?! passes here, although Kd3 is refused
    // above on a board where the king cannot go there.
    for (const char* text : {"e4", "Nf3", "exd5", "Nbd2", "R1a3", "Qa1b2", "Bxe5+", "Qh4#", "e8=Q", "exd8N+", "O-O",
                             "O-O-O", "0-0", "0-0-0!", "Kd3?!", "e2e4", "e:d5"}) {
        EXPECT_TRUE(has_san_form(text)) << text;
    }
    // Draughts moves such as 11-15 and 22x15, results, move numbers, NAGs and comments must not be
    // taken for chess moves, nor may squares off the board or a capital file letter.
    for (const char* text :
         {"",      "+",       "Hello,", "quit",    "end", "new",   "E4",    "e9",      "i4", "Nz3", "N",
          "Nbbd2", "e4xd5xx", "1-0",    "1/2-1/2", "*",   "11-15", "22x15", "O-O-O-O", "1.", "$1",  "{good}"}) {
        EXPECT_FALSE(has_san_form(text)) << text;
    }
}

// Saved games in the test's own temporary directory.
class Pgn : public testing::Test {
protected:
    TemporaryDirectory folder_;
};

// Plays moves in coordinate form, split at white space, and stops at the first one refused; the
// moves before it stay played. An empty text counts as success.
bool play(ChessGame& game, const std::string& moves) {
    std::istringstream in(moves);
    std::string move;
    std::string error;
    while (in >> move)
        if (!game.play_move(move, error)) return false;
    return true;
}

TEST_F(Pgn, SaveThenLoadRestoresTheWholeGame) {
    ChessGame game;
    ASSERT_TRUE(
        play(game, "e2e4 d7d5 e4d5 g8f6 f1b5 c7c6 d5c6 d8d2 b1d2 b7b6 c6c7 c8d7 c7b8n a8b8 g1f3 e7e6 e1g1 f6e4"));
    const std::string final_fen = game.position_text();
    const std::string all_moves = game.moves_text();
    // The two undos take back f6e4 and e1g1, but saving must still write the whole line: O-O is
    // looked for in the text, and the loaded game stands at the final position.
    ASSERT_TRUE(game.undo());
    ASSERT_TRUE(game.undo());

    std::string error;
    ASSERT_TRUE(game.save(folder_ / "game.mvg", error)) << error;
    const std::string text = read_whole_file(folder_ / "game.mvg");
    EXPECT_NE(text.find("[Event "), std::string::npos);
    EXPECT_NE(text.find("[Result \"*\"]"), std::string::npos);
    EXPECT_EQ(text.find("[FEN "), std::string::npos);
    EXPECT_NE(text.find("1. e4 d5 2. exd5 Nf6 3. Bb5+ c6"), std::string::npos) << text;
    EXPECT_NE(text.find("cxb8=N"), std::string::npos);
    EXPECT_NE(text.find("O-O"), std::string::npos);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) EXPECT_LT(line.size(), 80u) << line;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "game.mvg.tmp"));

    ChessGame loaded;
    ASSERT_TRUE(loaded.load(folder_ / "game.mvg", error)) << error;
    EXPECT_EQ(loaded.position_text(), final_fen);
    EXPECT_EQ(loaded.moves_text(), all_moves);
}

TEST_F(Pgn, SetPositionIsSavedWithFenAndBlackFirstNumbering) {
    ChessGame game;
    std::string error;
    ASSERT_TRUE(game.set_position("r3k3/8/8/8/8/8/8/4K2R b Kq - 3 40", error));
    ASSERT_TRUE(play(game, "e8c8 e1g1"));
    ASSERT_TRUE(game.save(folder_ / "set.mvg", error)) << error;
    const std::string text = read_whole_file(folder_ / "set.mvg");
    EXPECT_NE(text.find("[SetUp \"1\"]"), std::string::npos) << text;
    EXPECT_NE(text.find("[FEN \"r3k3/8/8/8/8/8/8/4K2R b Kq - 3 40\"]"), std::string::npos) << text;
    // The set position has Black to move at number 40, so the first move is written with three
    // dots and White's answer takes number 41.
    EXPECT_NE(text.find("40... O-O-O 41. O-O"), std::string::npos) << text;

    ChessGame loaded;
    ASSERT_TRUE(loaded.load(folder_ / "set.mvg", error)) << error;
    EXPECT_EQ(loaded.position_text(), game.position_text());
    loaded.to_start();
    EXPECT_EQ(loaded.position_text(), "r3k3/8/8/8/8/8/8/4K2R b Kq - 3 40");
}

TEST_F(Pgn, FinishedGameCarriesItsResult) {
    ChessGame game;
    ASSERT_TRUE(play(game, "f2f3 e7e5 g2g4 d8h4"));
    std::string error;
    ASSERT_TRUE(game.save(folder_ / "mate.mvg", error)) << error;
    const std::string text = read_whole_file(folder_ / "mate.mvg");
    EXPECT_NE(text.find("[Result \"0-1\"]"), std::string::npos) << text;
    EXPECT_NE(text.find("Qh4# 0-1"), std::string::npos) << text;
}

TEST_F(Pgn, LoadsOrdinaryPgnSkippingCommentsVariationsAndNags) {
    // The text packs in what a reader must skip: a byte order mark, an escaped line whose h4 would
    // otherwise be a move, parentheses inside a comment, a variation within a variation, and a
    // semicolon comment that ends with its line, so that 3...a6 is read again.
    write_whole_file(
        folder_ / "ordinary.pgn",
        "\xEF\xBB\xBF[Event \"Club \\\"open\\\"\"]\n"
        "[Site \"Somewhere\"]\n"
        "[White \"A\"]\n[Black \"B\"]\n[Result \"1-0\"]\n\n"
        "% an escaped line 1. h4\n"
        "1. e4 {best by test (they say)} e5 2.Nf3 $1 Nc6 (2... d6 3. d4 (3. Bc4) exd4) 3. Bb5!? ; Spanish\n"
        "3...a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 8. c3 O-O 9. h3 1-0\n\n"
        "[Event \"Second game\"]\n\n1. d4 d5 *\n");
    ChessGame game;
    std::string error;
    ASSERT_TRUE(game.load(folder_ / "ordinary.pgn", error)) << error;
    // The moves of the second game are absent: loading takes the first game alone.
    EXPECT_EQ(game.moves_text(),
              "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5 a4b3 d7d6 c2c3 e8g8 h2h3");
    // Nine moves by White and eight by Black make 17 plies, and loading leaves the cursor after
    // the last.
    EXPECT_EQ(game.cursor(), 17);

    ASSERT_TRUE(game.save(folder_ / "again.pgn", error)) << error;
    const std::string text = read_whole_file(folder_ / "again.pgn");
    EXPECT_NE(text.find("[Event \"Club \\\"open\\\"\"]"), std::string::npos) << text;
    EXPECT_NE(text.find("[White \"A\"]"), std::string::npos) << text;
    // h3 does not end the game on the board, so 1-0 has to be carried over from the loaded file.
    EXPECT_NE(text.find("[Result \"1-0\"]"), std::string::npos) << text;
    EXPECT_NE(text.find("9. h3 1-0"), std::string::npos) << text;
}

TEST_F(Pgn, BadFilesFailAndChangeNothing) {
    const char garbage[] = "\x00\x01\xff\xfe binary \x80 junk";
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end; the - 1 leaves out the literal's closing zero.
    write_whole_file(folder_ / "garbage.mvg", std::string(garbage, sizeof garbage - 1));
    write_whole_file(folder_ / "illegal.mvg", "[Event \"x\"]\n\n1. e4 e5 2. Ke3 *\n");
    write_whole_file(folder_ / "badfen.mvg", "[SetUp \"1\"]\n[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n\n*\n");
    write_whole_file(folder_ / "unclosed.mvg", "1. e4 {never closed e5\n");
    write_whole_file(folder_ / "badtag.mvg", "[Event \"never closed]\n1. e4 *\n");
    write_whole_file(folder_ / "stray.mvg", "1. e4 ) e5 *\n");
    write_whole_file(folder_ / "empty.mvg", "");
    // A draughts game without moves: its tags alone would read as chess.
    write_whole_file(folder_ / "draughts.mvg", "[Event \"x\"]\n[GameType \"21\"]\n\n*\n");
    std::filesystem::create_directories(folder_ / "folder.mvg");

    ChessGame game;
    ASSERT_TRUE(play(game, "d2d4 d7d5"));
    const std::string fen = game.position_text();
    for (const char* name : {"garbage.mvg", "illegal.mvg", "badfen.mvg", "unclosed.mvg", "badtag.mvg", "stray.mvg",
                             "empty.mvg", "draughts.mvg", "folder.mvg", "missing.mvg"}) {
        // A new string for each file, so that a message left by the one before cannot pass for
        // this one's.
        std::string error;
        EXPECT_FALSE(game.load(folder_ / name, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
        EXPECT_EQ(game.position_text(), fen) << name;
        EXPECT_EQ(game.moves_text(), "d2d4 d7d5") << name;
    }
}

TEST_F(Pgn, SaveToAnImpossiblePathFailsAndLeavesTheOldFile) {
    ChessGame game;
    std::string error;
    EXPECT_FALSE(game.save(folder_ / "no/such/dir/game.mvg", error));
    EXPECT_FALSE(error.empty());

    write_whole_file(folder_ / "keep.mvg", "old");
    // A folder takes the temporary name, so no file can be written there; the save must fail
    // before it touches the old content.
    std::filesystem::create_directories(folder_ / "keep.mvg.tmp");
    EXPECT_FALSE(game.save(folder_ / "keep.mvg", error));
    EXPECT_EQ(read_whole_file(folder_ / "keep.mvg"), "old");
}

TEST(PgnText, LongGamesWrapBeforeEightyColumns) {
    PgnGame game;
    Position pos = game.start;
    // Knights shuffling back and forth make a long, legal move list.
    const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    // The four moves lead back to the start, so 60 plies go round 15 times; neither writer nor
    // reader may stop at the repetition.
    for (int i = 0; i < 60; ++i) {
        const auto move = parse_uci_move(pos, cycle[i % 4]);
        ASSERT_TRUE(move);
        game.moves.push_back(*move);
        pos.make_move(*move);
    }
    const std::string text = write_pgn(game);
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) EXPECT_LT(line.size(), 80u) << line;
    // Empty text would pass the width check without a line to measure; the count rules that out.
    EXPECT_GT(count, 10);
    std::string error;
    const auto back = read_pgn(text, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->moves, game.moves);
}

}  // namespace
}  // namespace tornval::chess
