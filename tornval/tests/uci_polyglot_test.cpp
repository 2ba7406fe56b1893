/*
 * Runs polyglot as a child process between this test, which speaks xboard, and the tornval binary,
 * which speaks UCI. The test plays Black and keeps its own copy of the position, on which the
 * engine's answers are checked for legality. The handshake has to finish before the game is set
 * up, and both sides' moves must reach the local position in playing order.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "chess/movegen.h"
#include "chess_test_position.h"
#include "protocol_engine_process.h"
#include "support/temporary_directory.h"
#include "uci/engine_lookup.h"

namespace tornval::testing {
namespace {

// Counts tornval's moves. Black answers before each but the first, so a full run has 6 white and 5
// black moves.
constexpr int MOVES = 6;
// Black's answers, each played when legal; otherwise the first legal move.
const std::vector<std::string> BLACK_PREFERENCES = {"e7e5", "b8c6", "g8f6", "d7d6", "f8e7", "e8g8", "c8d7", "a7a6"};

std::string polyglot() {
    // getenv returns null when PATH is not set; an empty string then takes its place, because a
    // string cannot be built from null.
    const char* path = std::getenv("PATH");
    return uci::find_engine("polyglot", uci::engine_folders("", "", path != nullptr ? path : ""));
}

// Takes the first preference that parses as a move in this position. The fallback reads the first
// generated move, so the side to move must have one.
chess::Move black_answer(const chess::Position& pos) {
    for (const std::string& text : BLACK_PREFERENCES) {
        if (const std::optional<chess::Move> move = chess::parse_uci_move(pos, text)) return *move;
    }
    chess::MoveList legal;
    chess::generate_legal(pos, legal);
    return legal[0];
}

// Debian's polyglot turns tornval's UCI into the xboard protocol; a short
// game on a clock through it shows that a program written by others drives
// tornval's UCI correctly.
TEST(UciPolyglot, PolyglotPlaysAShortGameOnTheClockWithTornvalOverXboard) {
    const std::string program = polyglot();
    ASSERT_FALSE(program.empty()) << "Debian's polyglot is needed: scripts/install-dependencies.sh";
    const TemporaryDirectory folder;
    // The file must exist before the process starts, as its path is an argument. The folder is
    // declared before the process object and therefore outlives it.
    write_whole_file(folder / "tornval.ini", "[PolyGlot]\nEngineCommand = " + std::string(TORNVAL_BINARY) +
                                                 "\nEngineDir = " + folder.path().string() +
                                                 "\nLog = false\nBook = false\n[Engine]\nHash = 16\n");
    EngineProcess gui(program, "polyglot", folder.path().string(), {folder / "tornval.ini"});
    gui.send("xboard");
    gui.send("protover 2");
    std::vector<std::string> features;
    ASSERT_TRUE(gui.read_until_prefix("feature done=1", &features));
    EXPECT_NE(std::find(features.begin(), features.end(), "feature myname=\"tornval " TORNVAL_VERSION "\""),
              features.end());
    gui.send("new");
    gui.send("level 0 0:20 0");
    gui.send("post");

    chess::Position pos;
    // The xboard time command counts in hundredths of a second, so 2000 matches the 20 seconds of
    // the level command. The clock is not measured but lowered by 50 a move: the sixth move is
    // sent 1750.
    int centiseconds = 2000;
    for (int move = 1; move <= MOVES; ++move) {
        gui.send("time " + std::to_string(centiseconds));
        gui.send("otim 2000");
        // "go" makes the engine take the side to move, here White. After that a usermove is enough
        // to make it reply, so "go" is sent once.
        if (move == 1) {
            gui.send("go");
        } else {
            const chess::Move answer = black_answer(pos);
            pos.make_move(answer);
            gui.send("usermove " + answer.to_uci());
        }
        std::vector<std::string> thinking;
        const std::optional<std::string> line = gui.read_until_prefix("move ", &thinking);
        ASSERT_TRUE(line) << "no move " << move;
        // Skips the five characters of "move ", so "move e2e4" leaves "e2e4".
        const std::optional<chess::Move> played = chess::parse_uci_move(pos, line->substr(5));
        ASSERT_TRUE(played) << "illegal move " << *line << " in " << pos.fen();
        pos.make_move(*played);
        EXPECT_FALSE(thinking.empty()) << "thinking output comes from tornval's info lines";
        centiseconds -= 50;
    }
    gui.send("quit");
    EXPECT_EQ(gui.wait_exit(), std::optional<int>(0));
}

}  // namespace
}  // namespace tornval::testing
