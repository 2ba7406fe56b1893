/*
 * Runs the real programs and types game text at them as a person would paste it: moves in standard
 * or numbered-square notation, mixed with move numbers, comments, variations, tags and results.
 * The first test sends a table of short texts line by line and compares both the replies and the
 * moves then on record. The second sends whole games in one block and compares the board with that
 * of a second process given the same moves as coordinates.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "protocol_engine_process.h"

namespace tornval::testing {
namespace {

namespace fs = std::filesystem;

std::string checkers_program() { return (fs::path(TORNVAL_BINARY).parent_path() / "tornval-checkers").string(); }

// One row of the table: the engine gets before, then lines, and must answer with exactly replies
// and end with moves, which counts from the last setboard and includes the moves played in before.
struct MoveTextCase {
    const char* what;
    bool checkers;
    std::vector<std::string> before;  // sent first; their replies are not looked at
    std::vector<std::string> lines;   // the lines of move text
    std::vector<std::string> replies;
    std::string moves;
};

// Six half-moves that leave White to play Qxf7#, with the bishop on c4 guarding the queen.
const std::vector<std::string> SCHOLARS_MATE_SETUP = {"e2e4", "e7e5", "f1c4", "b8c6", "d1h5", "g8f6"};
// A white man on c3 that must jump d4 and d6; a black man on h8.
const std::string DOUBLE_JUMP = "setboard 7p/8/3p4/8/3p4/2P5/8/8 w";

// Expected moves are in coordinates, one for each jump: 11x18x27 is c3 to e5 to c7, so it reads
// "c3e5 e5c7", and 11x27 must find the same path. Skipped text gives no reply. Nesting is counted:
// in "(1. d4 (1. c4) d5)" the d5 is still inside the outer variation. A semicolon hides nothing
// after it, because the words of its line arrive as lines of their own. A comment left open ends
// at a command such as "st 7", so the e4 after it is played.
const MoveTextCase MOVE_TEXT_CASES[] = {
    {"a piece move", false, {}, {"Nf3"}, {}, "g1f3"},
    {"a pawn capture", false, {"e2e4", "d7d5"}, {"exd5"}, {}, "e2e4 d7d5 e4d5"},
    {"castling", false, {"setboard r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "force"}, {"O-O"}, {}, "e1g1"},
    {"castling with zeros", false, {"setboard r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "force"}, {"0-0-0"}, {}, "e1c1"},
    {"a promotion giving check", false, {"setboard 1k6/4P3/8/8/8/8/8/4K3 w - - 0 1", "force"}, {"e8=Q+"}, {}, "e7e8q"},
    {"a capture that mates",
     false,
     SCHOLARS_MATE_SETUP,
     {"Qxf7#"},
     {"position r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4", "1-0 {White mates}",
      "Checkmate: White wins"},
     "e2e4 e7e5 f1c4 b8c6 d1h5 g8f6 h5f7"},
    {"a move number alone", false, {}, {"1."}, {}, ""},
    {"a black move number alone", false, {"e2e4"}, {"1..."}, {}, "e2e4"},
    {"a move number before its move", false, {}, {"1.e4"}, {}, "e2e4"},
    {"marks after a move", false, {}, {"e4!?"}, {}, "e2e4"},
    {"marks alone", false, {"e2e4"}, {"!?"}, {}, "e2e4"},
    {"results", false, {}, {"1-0", "0-1", "1/2-1/2", "*"}, {}, ""},
    {"a NAG", false, {"e2e4"}, {"$1"}, {}, "e2e4"},
    {"a comment of one word", false, {}, {"{good}", "e4"}, {}, "e2e4"},
    {"a comment over three lines", false, {}, {"{a", "good", "move}", "Nf3"}, {}, "g1f3"},
    {"moves inside a comment", false, {}, {"{e2e4", "or", "d4", "was", "better}"}, {}, ""},
    {"a comment attached to moves", false, {}, {"e4{best}e5"}, {}, "e2e4 e7e5"},
    {"a variation with a nested one", false, {}, {"e4", "(1.", "d4", "(1.", "c4)", "d5)", "e5"}, {}, "e2e4 e7e5"},
    {"a tag pair over lines", false, {}, {"[Event", "\"Casual", "game\"]", "1.", "e4"}, {}, "e2e4"},
    {"a rest-of-line comment", false, {}, {"e4", ";", "e5"}, {}, "e2e4 e7e5"},
    {"a line ending in CR", false, {}, {"e4\r", "e5\r"}, {}, "e2e4 e7e5"},
    {"a tab inside a word's line", false, {}, {"1.\te4"}, {}, "e2e4"},
    {"an illegal SAN move", false, {}, {"Nf6"}, {"error (illegal move): Nf6"}, ""},
    {"an ambiguous SAN move",
     false,
     {"setboard 4k3/8/8/8/8/8/8/1N1K1N2 w - - 0 1", "force"},
     {"Nd2"},
     {"error (illegal move): Nd2"},
     ""},
    {"a word that is no move", false, {}, {"Hello,"}, {"error (unknown command): Hello,"}, ""},
    {"a stray closing brace", false, {}, {"}", "e4"}, {}, "e2e4"},
    {"a comment left open ends at a command", false, {}, {"{never", "closed", "st 7", "e4"}, {}, "e2e4"},
    {"a step", true, {}, {"11-15"}, {}, "c3d4"},
    {"a move number and two moves", true, {}, {"1.", "11-15", "22-18"}, {}, "c3d4 f6e5"},
    {"captures", true, {}, {"11-15", "22-18", "15x22", "25x18"}, {}, "c3d4 f6e5 d4f6 g7e5"},
    {"a double jump with every landing", true, {DOUBLE_JUMP, "force"}, {"11x18x27"}, {}, "c3e5 e5c7"},
    {"a double jump with its end only", true, {DOUBLE_JUMP, "force"}, {"11x27"}, {}, "c3e5 e5c7"},
    {"a double jump split over two words", true, {DOUBLE_JUMP, "force"}, {"11x18", "18x27"}, {}, "c3e5 e5c7"},
    {"draughts results", true, {}, {"2-0", "0-2", "1-1", "0-0", "1-0", "*"}, {}, ""},
    {"a comment and a NAG", true, {}, {"11-15", "{the", "usual}", "$1", "23-19"}, {}, "c3d4 d6c5"},
    {"a step off the diagonals", true, {}, {"11-14"}, {"error (illegal move): 11-14"}, ""},
    {"a capture left out", true, {"c3d4", "f6e5"}, {"12-16"}, {"error (illegal move): 12-16"}, "c3d4 f6e5"},
    {"chess in checkers", true, {}, {"Nf3"}, {"error (unknown command): Nf3"}, ""},
};

TEST(ProtocolMoveText, EachLineOfAMoveTextIsPlayedSkippedOrRefused) {
    for (const MoveTextCase& c : MOVE_TEXT_CASES) {
        const std::string program = c.checkers ? checkers_program() : TORNVAL_BINARY;
        EngineProcess engine(program, program);
        engine.send("force");
        for (const std::string& line : c.before) engine.send(line);
        // The answer is dropped on purpose: waiting for it reads past the replies to the setup
        // lines, so that replies below holds what the move text alone caused.
        engine.moves();
        for (const std::string& line : c.lines) engine.send(line);
        engine.send("getmoves");
        std::vector<std::string> replies;
        const std::optional<std::string> moves = engine.read_until_prefix("moves", &replies);
        ASSERT_TRUE(moves) << c.what;
        EXPECT_EQ(replies, c.replies) << c.what;
        // "moves " is 6 characters long. The size is tested first because substr(6) throws on a
        // bare "moves", which has 5.
        EXPECT_EQ(moves->size() > 6 ? moves->substr(6) : "", c.moves) << c.what;
    }
}

// What the board sends for Game > Past moves: force, the text with every
// space made a line break, then getboard.
std::string pasted(const std::string& text) {
    std::string lines = text;
    for (char& c : lines) {
        // A CR in the text stays, so a pasted CRLF gives a line ending in CR, and two in a row
        // give a blank line as well.
        if (c == ' ') c = '\n';
    }
    // The reply to getboard marks the end: what comes before it was caused by the text.
    return "force\n" + lines + "\ngetboard\n";
}

TEST(ProtocolMoveText, APastedGameIsPlayedToItsPosition) {
    struct Paste {
        bool checkers;
        std::string text;
        std::vector<std::string> moves;  // the same game in coordinates
    };
    const std::vector<std::string> spanish = {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6"};
    const Paste pastes[] = {
        {false, "1. e4 e5 2. Nf3 {good} Nc6 3. Bb5 a6 1/2-1/2", spanish},
        {false, "[Event \"Club\"]\r\n\r\n1. e4 e5 2. Nf3 {a good\r\nmove} Nc6 (2... d6) 3. Bb5 $1 a6 *", spanish},
        {true, "1. 11-15 22-18 2. 15x22 25x18 *", {"c3d4", "f6e5", "d4f6", "g7e5"}},
    };
    // Two processes play the same game, one from coordinates and one from the pasted text, so no
    // position has to be written out by hand.
    for (const Paste& paste : pastes) {
        const std::string program = paste.checkers ? checkers_program() : TORNVAL_BINARY;
        EngineProcess entered(program, program);
        entered.send("force");
        for (const std::string& move : paste.moves) entered.send(move);
        const std::string expected = entered.board();

        EngineProcess engine(program, program);
        engine.send_raw(pasted(paste.text));
        std::vector<std::string> replies;
        const std::optional<std::string> position = engine.read_until_prefix("position ", &replies);
        ASSERT_TRUE(position) << paste.text;
        // Even one refused word would show up here as an error line.
        EXPECT_EQ(replies, std::vector<std::string>{}) << paste.text;
        EXPECT_EQ(position->substr(9), expected) << paste.text;
        // Guards the yardstick itself: a mistyped coordinate would add an error line beside the
        // board reply, and expected would then be the wrong position.
        EXPECT_EQ(entered.lines().size(), 1u) << "the coordinates were all legal: " << entered.lines().front();
    }
}

}  // namespace
}  // namespace tornval::testing
