/*
 * Checks how games and search reports are written for people to read. Most tests drive an engine
 * process: they play coordinate moves, then compare the "# notation" reply, which gives the number
 * of moves now on the board and the text of the whole game, also after undo and goto. The report
 * test runs without a process and calls the parser and depth_line directly on a game object. The
 * last two tests cover hint, which searches but must leave the game as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "checkers/checkers_game.h"
#include "chess/chess_game.h"
#include "protocol/notation_text.h"
#include "protocol/search_report.h"
#include "search_info/depth_line.h"
#include "protocol_engine_process.h"

namespace tornval::testing {
namespace {

namespace fs = std::filesystem;

const std::string AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";

std::string checkers_program() { return (fs::path(TORNVAL_BINARY).parent_path() / "tornval-checkers").string(); }

// Plays the moves for both sides, then asks for the notation; the reply and,
// when the game is over, its end.
std::vector<std::string> notation_after(EngineProcess& engine, const std::string& setup,
                                        const std::vector<std::string>& moves) {
    // In force mode the engine doesn't answer the moves, so both sides can be played from the
    // list. With an empty setup and no moves the function just asks about the game as it stands,
    // and some tests use it that way for a second look.
    engine.send("force");
    if (!setup.empty()) engine.send("setboard " + setup);
    for (const std::string& move : moves) engine.send(move);
    engine.send("notation");
    // An end line follows the notation only when the game is over, so its absence can't be waited
    // for. The reply to this command comes after both and serves as the end mark.
    engine.send("marlivant");
    std::vector<std::string> lines;
    // The loop also stops when read_line gives nothing, so an engine that falls silent yields a
    // short list and a failed comparison.
    while (const std::optional<std::string> line = engine.read_line()) {
        // The name, and the game it plays after it, end the answer.
        if (line->rfind("# variant", 0) == 0) break;
        if (line->rfind("# notation", 0) == 0 || line->rfind("# end", 0) == 0) lines.push_back(*line);
    }
    return lines;
}

struct NotationCase {
    std::string name;
    std::string setup;
    std::vector<std::string> moves;
    std::vector<std::string> reply;
};

TEST(ProtocolNotation, ChessMovesAreNumberedStandardAlgebraicNotation) {
    // Numbering starts from the position given: with Black to move at move 12 the text opens with
    // "12...", and White's reply is 13. That promotion is to a knight because king and knight
    // against a bare king is a draw at once.
    const std::vector<NotationCase> cases = {
        {"empty game", "", {}, {"# notation 0"}},
        {"opening", "", {"e2e4", "e7e5", "g1f3"}, {"# notation 3 1. e4 e5 2. Nf3"}},
        {"capture and castling",
         "",
         {"e2e4", "d7d5", "e4d5", "d8d5", "g1f3", "c8g4", "f1e2", "b8c6", "e1g1", "e8c8"},
         {"# notation 10 1. e4 d5 2. exd5 Qxd5 3. Nf3 Bg4 4. Be2 Nc6 5. O-O O-O-O"}},
        {"checkmate ends the game in words",
         "",
         {"f2f3", "e7e5", "g2g4", "d8h4"},
         {"# notation 4 1. f3 e5 2. g4 Qh4#", "# end Checkmate: Black wins"}},
        {"black to move first, numbered from the position; a draw in words",
         "4k3/P7/8/8/8/8/8/4K3 b - - 0 12",
         {"e8d7", "a7a8n"},
         {"# notation 2 12... Kd7 13. a8=N", "# end Draw by insufficient material"}},
    };
    for (const NotationCase& test : cases) {
        EngineProcess engine;
        EXPECT_EQ(notation_after(engine, test.setup, test.moves), test.reply) << test.name;
    }
}

TEST(ProtocolNotation, CheckersMovesAreNumberedSquaresWithJumpsJoined) {
    EngineProcess engine(checkers_program(), "tornval-checkers");
    // 11-15 22-18 15x22 25x18: the first side's capture and the reply's.
    EXPECT_EQ(notation_after(engine, "", {"c3d4", "f6e5", "d4f6", "g7e5"}),
              std::vector<std::string>{"# notation 4 1. 11-15 22-18 2. 15x22 25x18"});
}

// Two undos after three moves leave 1 on the board, yet the text still holds all three: the number
// tells where the game stands, the text what can be replayed.
TEST(ProtocolNotation, CurrentMoveFollowsUndoAndTheMovesAfterItStay) {
    EngineProcess engine;
    notation_after(engine, "", {"e2e4", "e7e5", "g1f3"});
    engine.send("undo");
    engine.send("undo");
    EXPECT_EQ(notation_after(engine, "", {}), std::vector<std::string>{"# notation 1 1. e4 e5 2. Nf3"});
}

// Going from 1 to 3 replays moves that were taken back, so goto must keep the moves beyond its
// target. At 0 the board is at the start and the text is still complete.
TEST(ProtocolNotation, GotoWalksToThePositionAfterThatManyMoves) {
    EngineProcess engine;
    notation_after(engine, "", {"e2e4", "e7e5", "g1f3"});
    engine.send("goto 1");
    EXPECT_EQ(engine.board(), AFTER_E4);
    engine.send("goto 3");
    EXPECT_EQ(engine.moves(), "e2e4 e7e5 g1f3");
    engine.send("goto 0");
    EXPECT_EQ(engine.moves(), "");
    EXPECT_EQ(notation_after(engine, "", {}), std::vector<std::string>{"# notation 0 1. e4 e5 2. Nf3"});
}

TEST(ProtocolNotation, GotoBeyondTheGameOrWithoutANumberIsRefusedAndChangesNothing) {
    // With three moves played, 4 is the first number past the end. A new engine for each command
    // keeps one case from hiding a change made by another.
    for (const std::string command : {"goto 4", "goto", "goto -1", "goto x"}) {
        EngineProcess engine;
        notation_after(engine, "", {"e2e4", "e7e5", "g1f3"});
        const std::optional<std::string> reply = engine.ask(command);
        ASSERT_TRUE(reply) << command;
        EXPECT_EQ(reply->rfind("error (bad move number): ", 0), 0u) << *reply;
        EXPECT_EQ(engine.moves(), "e2e4 e7e5 g1f3") << command;
    }
}

TEST(ProtocolNotation, CheckersGotoCountsWholeMoves) {
    EngineProcess engine(checkers_program(), "tornval-checkers");
    notation_after(engine, "", {"c3d4", "f6e5", "d4f6", "g7e5"});
    engine.send("goto 3");
    EXPECT_EQ(engine.moves(), "c3d4 f6e5 d4f6");
}

struct LineCase {
    std::string name;
    std::string setup;  // a position text; empty: the start
    std::vector<std::string> moves;
    std::string info;
    std::string shown;
};

// Sets the game up as a case says and returns how tornval writes the
// report its information line gives (a message when it is no depth line).
std::string shown_line(Game& game, const LineCase& test) {
    std::string error;
    if (!test.setup.empty()) {
        EXPECT_TRUE(game.set_position(test.setup, error)) << test.name << ": " << error;
    }
    for (const std::string& move : test.moves) EXPECT_TRUE(game.play_move(move, error)) << test.name << ": " << error;
    SearchInfo info;
    if (const std::optional<search_info::DepthLine> read = search_info::parse_depth_line(test.info)) {
        info = read->info;
    } else {
        // Drops the leading "# ". The expected line has it again, so depth_line must put it back.
        info.text = test.info.substr(2);
    }
    // The game is needed here because coordinates alone don't give the piece, the move number, the
    // side to move or a mate.
    return protocol::depth_line(info, game);
}

TEST(ProtocolNotation, ReportsCarryTheirLineOfPlayInTheGamesNotation) {
    // The readable line goes in before pv, and pv itself stays word for word. It is built by
    // playing the moves from the current position and ends at the first illegal one: in "e2e4
    // e2e4" the second finds e2 empty, so "1. e4" is what remains. If the first move already
    // fails, no line is added.
    const std::vector<LineCase> cases = {
        {"from the start",
         "",
         {},
         "# depth 2 score cp 10 nodes 5 pv e2e4 e7e5",
         "# depth 2 score cp 10 nodes 5 line 1. e4 e5 pv e2e4 e7e5"},
        {"black to move",
         "",
         {"e2e4"},
         "# depth 3 score cp -20 nodes 9 pv e7e5 g1f3 b8c6",
         "# depth 3 score cp -20 nodes 9 line 1... e5 2. Nf3 Nc6 pv e7e5 g1f3 b8c6"},
        {"numbered from the position, mate marked",
         "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 30",
         {},
         "# depth 1 score mate 1 nodes 3 pv a1a8",
         "# depth 1 score mate 1 nodes 3 line 30. Ra8# pv a1a8"},
        {"stops before an illegal move",
         "",
         {},
         "# depth 1 score cp 5 nodes 1 pv e2e4 e2e4",
         "# depth 1 score cp 5 nodes 1 line 1. e4 pv e2e4 e2e4"},
        {"first move illegal: as it stands",
         "",
         {},
         "# depth 1 score cp 5 nodes 1 pv e2e5",
         "# depth 1 score cp 5 nodes 1 pv e2e5"},
        {"no pv: as it stands", "", {}, "# depth 1 score cp 5 nodes 1", "# depth 1 score cp 5 nodes 1"},
        {"another comment: as it stands", "", {}, "# info string pv e2e4", "# info string pv e2e4"},
    };
    for (const LineCase& test : cases) {
        chess::ChessGame game;
        EXPECT_EQ(shown_line(game, test), test.shown) << test.name;
    }
    // Checkers adds two things: squares are numbers, so c3d4 becomes 11-15, and "score mate 4" is
    // written "score win 4". From the start c3e5 has no man to jump, so that report stays
    // unchanged.
    const std::vector<LineCase> checkers_cases = {
        {"a jump joined into one move",
         "",
         {},
         "# depth 3 score cp 0 nodes 7 pv c3d4 f6e5 d4f6",
         "# depth 3 score cp 0 nodes 7 line 1. 11-15 22-18 2. 15x22 pv c3d4 f6e5 d4f6"},
        {"second side to move",
         "",
         {"c3d4"},
         "# depth 1 score cp 0 nodes 7 pv f6e5",
         "# depth 1 score cp 0 nodes 7 line 1... 22-18 pv f6e5"},
        {"a path that is no move",
         "",
         {},
         "# depth 1 score cp 0 nodes 7 pv c3e5",
         "# depth 1 score cp 0 nodes 7 pv c3e5"},
        {"a certain win in checkers' word",
         "",
         {},
         "# depth 9 score mate 4 nodes 70 nps 7000 time 10 pv c3d4",
         "# depth 9 score win 4 nodes 70 nps 7000 time 10 line 1. 11-15 pv c3d4"},
    };
    for (const LineCase& test : checkers_cases) {
        checkers::CheckersGame game;
        EXPECT_EQ(shown_line(game, test), test.shown) << test.name;
    }
}

TEST(ProtocolNotation, HintTellsTheBestMoveWithoutPlayingIt) {
    EngineProcess engine;
    engine.send("force");
    const std::string mate_in_one = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";
    engine.send("setboard " + mate_in_one);
    engine.send("hint");
    std::vector<std::string> skipped;
    const std::optional<std::string> hint = engine.read_until_prefix("# hint", &skipped);
    ASSERT_TRUE(hint);
    EXPECT_EQ(*hint, "# hint Ra8#");
    // The search may report its depths before the hint, but nothing else may come.
    for (const std::string& line : skipped) EXPECT_EQ(line.rfind("# depth ", 0), 0u) << line;
    // The position text includes the side to move and the counters, so a move played and not taken
    // back would show.
    EXPECT_EQ(engine.board(), mate_in_one);
    EXPECT_EQ(engine.moves(), "");
}

TEST(ProtocolNotation, HintIsRefusedWhenTheGameIsOverOrTheEngineThinks) {
    EngineProcess engine;
    notation_after(engine, "", {"f2f3", "e7e5", "g2g4", "d8h4"});
    const std::optional<std::string> over = engine.ask("hint");
    ASSERT_TRUE(over);
    EXPECT_EQ(*over, "error (game over): hint");

    EngineProcess thinking;
    thinking.send("st 3");
    thinking.send("go");
    // The depth line proves that the search is running. Without this wait the test couldn't tell
    // that hint came during it.
    ASSERT_TRUE(thinking.read_until_prefix("# depth"));
    thinking.send("hint");
    EXPECT_TRUE(thinking.read_until_prefix("error (thinking): hint"));
}

}  // namespace
}  // namespace tornval::testing
