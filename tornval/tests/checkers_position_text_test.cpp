/*
 * Checks how a checkers position is written as text and read back: eight ranks from 8 down to 1,
 * then w or b for the turn. The tests that set a position feed set_position() and compare
 * position_text() with an exact string, so spelling matters as much as the pieces. The side with
 * capital letters, written w, moves first and is Black in PDN, so a PDN FEN that begins with W
 * comes out as b. A refused text must give an error and leave the game as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checkers/checkers_game.h"
#include "checkers/pdn_fen.h"
#include "checkers/position_text.h"
#include "checkers/square.h"

namespace tornval::checkers {
namespace {

constexpr const char* START_TEXT = "1p1p1p1p/p1p1p1p1/1p1p1p1p/8/8/P1P1P1P1/1P1P1P1P/P1P1P1P1 w";

TEST(CheckersPositionText, NewGameShowsTheStartingPosition) {
    CheckersGame game;
    EXPECT_EQ(game.position_text(), START_TEXT);
    EXPECT_EQ(game.variant(), "checkers");
    EXPECT_EQ(game.side_to_move(), 0);
    EXPECT_EQ(game.moves_text(), "");
}

// PDN square 1 is the first side's double corner g1, square 4 its single
// corner a1, square 32 the far double corner b8.
TEST(CheckersPositionText, SquareNumbersLieOnTheBoardAsPdnCountsThem) {
    // Numbers run along a rank from the h side to the a side, four dark squares to a rank, while
    // the code counts squares from 0. For 14 the index is 13: 13 / 4 = 3 gives rank 4, and the
    // remainder 1 its second dark square from the right, f4.
    const std::vector<std::pair<int, std::string>> table{
        {1, "g1"},  {4, "a1"},  {5, "h2"},  {8, "b2"},  {9, "g3"},  {12, "a3"},
        {14, "f4"}, {21, "h6"}, {25, "g7"}, {29, "h8"}, {32, "b8"}, {28, "a7"},
    };
    for (const auto& [number, name] : table) {
        EXPECT_EQ(square_name(number - 1), name) << number;
        EXPECT_EQ(parse_square_name(name), number - 1) << name;
    }
    EXPECT_EQ(parse_square_name("a2"), std::nullopt) << "a2 is light";
    EXPECT_EQ(parse_square_name("i1"), std::nullopt);
}

TEST(CheckersPositionText, SetPositionRoundTrips) {
    // Each text is already in the form position_text() writes, so it must come back letter for
    // letter. The empty board is accepted too.
    const std::vector<std::string> texts{
        START_TEXT,
        "8/8/8/8/8/8/8/8 b",
        "1k6/8/5p2/4K3/3p4/2P5/1P6/8 b",
        "7k/8/8/8/8/8/8/K7 w",
    };
    for (const std::string& text : texts) {
        CheckersGame game;
        std::string error;
        ASSERT_TRUE(game.set_position(text, error)) << text << ": " << error;
        EXPECT_EQ(game.position_text(), text);
        EXPECT_EQ(game.moves_text(), "");
    }
}

// A placement alone keeps whose turn it is in the game it replaces (the
// first side's in a new game); a side given, or a PDN FEN, says its own.
TEST(CheckersPositionText, PlacementAloneKeepsTheGamesTurn) {
    const struct {
        std::vector<std::string> moves;
        const char* text;
        const char* position;
    } cases[] = {
        {{}, "8/8/8/8/8/2P5/8/8", "8/8/8/8/8/2P5/8/8 w"},
        {{"c3d4"}, "8/8/8/8/8/2P5/8/8", "8/8/8/8/8/2P5/8/8 b"},
        {{"c3d4"}, "  8/8/8/8/8/2P5/8/8  ", "8/8/8/8/8/2P5/8/8 b"},
        {{"c3d4", "b6a5"}, "8/8/8/8/8/2P5/8/8", "8/8/8/8/8/2P5/8/8 w"},
        {{"c3d4"}, "8/8/8/8/8/2P5/8/8 w", "8/8/8/8/8/2P5/8/8 w"},
        {{"c3d4"}, "W:W21-32:B1-12", "1p1p1p1p/p1p1p1p1/1p1p1p1p/8/8/P1P1P1P1/1P1P1P1P/P1P1P1P1 b"},
    };
    for (const auto& c : cases) {
        CheckersGame game;
        std::string error;
        // The moves come first because they decide the turn that a bare placement takes over: none
        // leaves w, c3d4 makes it b, and b6a5 after it makes it w again.
        for (const std::string& move : c.moves) ASSERT_TRUE(game.play_move(move, error)) << move << ": " << error;
        ASSERT_TRUE(game.set_position(c.text, error)) << c.text << ": " << error;
        EXPECT_EQ(game.position_text(), c.position) << c.text;
    }
}

TEST(CheckersPositionText, SetPositionAcceptsAPdnFen) {
    CheckersGame game;
    std::string error;
    ASSERT_TRUE(game.set_position("W:W21-32:B1-12", error)) << error;
    EXPECT_EQ(game.position_text(), "1p1p1p1p/p1p1p1p1/1p1p1p1p/8/8/P1P1P1P1/1P1P1P1P/P1P1P1P1 b");
    // Square 18 is e5, 29 is h8, 4 is a1 and 11 is c3. PDN's white pieces become small letters.
    ASSERT_TRUE(game.set_position("B:W18,K29:BK4,11", error)) << error;
    EXPECT_EQ(game.position_text(), "7k/8/8/4p3/8/2P5/8/K7 w");
    // The way back must restore the order of the pieces and the K prefixes exactly.
    EXPECT_EQ(format_pdn_fen(*parse_position(game.position_text(), error)), "B:W18,K29:BK4,11");
}

struct BadPosition {
    const char* text;
    const char* reason;
};

TEST(CheckersPositionText, IllegalPositionsAreRejectedAndChangeNothing) {
    const std::vector<BadPosition> cases{
        {"", "empty"},
        {"P7/8/8/8/8/8/8/8 w", "piece on the light square a8"},
        {"8/8/8/8/8/8/8/1P6 w", "piece on the light square b1"},
        {"1P6/8/8/8/8/8/8/8 w", "white man on its crowning row"},
        {"8/8/8/8/8/8/8/p7 w", "black man on its crowning row"},
        {"1p1p1p1p/p1p1p1p1/1p1p1p1p/8/8/P1P1P1P1/1P1P1P1P/P1P1P1PK w", "13 white pieces"},
        {"1p1p1p1p/p1p1p1p1/1p1p1p1p/8/8/P1P1P1P1/1P1P1P1P/P1P1P1P1 x", "bad side"},
        {"1p1p1p1p/p1p1p1p1/1p1p1p1p/8/8/P1P1P1P1/1P1P1P1P/P1P1P1P1 w 0 1", "extra fields"},
        {"8/8/8/8/8/8/8/8/8 w", "nine ranks"},
        {"8/8/8/8/8/8/8 w", "seven ranks"},
        {"9/8/8/8/8/8/8/8 w", "rank too long"},
        {"7/8/8/8/8/8/8/8 w", "rank too short"},
        {"8/8/8/8/8/8/8/1Q6 w", "a chess piece"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", "a chess position"},
        {"8/8/8/8/8/8/8/1\x01\xff\x80P4 w", "binary bytes"},
        {"B:W33:B1", "PDN square out of range"},
        {"B:W1:B1", "PDN square listed twice"},
        {"X:W1:B2", "PDN side to move"},
    };
    // A new game for each case keeps START_TEXT the right text to compare with, whatever the case
    // before it did.
    for (const BadPosition& entry : cases) {
        CheckersGame game;
        std::string error;
        EXPECT_FALSE(game.set_position(entry.text, error)) << entry.reason;
        EXPECT_FALSE(error.empty()) << entry.reason;
        EXPECT_EQ(game.position_text(), START_TEXT) << entry.reason;
    }
}

}  // namespace
}  // namespace tornval::checkers
