/*
 * Checks the conversions between a placement text, a flat array of 64 cells and the picture of the
 * board. Most tests walk a table of cases, feeding a text or square index to the board functions
 * and comparing the result with literal values. Cells are numbered row by row from a8 at 0 to h1
 * at 63, so row is index / 8 and column is index % 8. The placement constants and cells_with
 * supply shared inputs and expected boards; no state passes between tests.
 */
#include "board/board_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using board::Cells;

const std::string START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
// Against START, only e2 (6 * 8 + 4 = 52) and e4 (4 * 8 + 4 = 36) differ.
const std::string AFTER_E2E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR";

// Cells with every square empty except the listed ones.
Cells cells_with(const std::map<int, char>& occupied) {
    // Keys must be 0 to 63, since the index is not checked; squares left out hold a space, the
    // empty mark.
    Cells cells;
    cells.fill(' ');
    for (const auto& [square, c] : occupied) cells[square] = c;
    return cells;
}

// Cells followed by bytes that expand_position must never touch.
struct GuardedCells {
    Cells cells;
    std::array<char, 32> guard;
};

TEST(BoardText, SquareColourIsDarkExactlyWhenRowPlusColumnIsOdd) {
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            EXPECT_EQ(board::square_colour[row][column], (row + column) % 2) << row << "," << column;
        }
    }
    EXPECT_EQ(board::square_colour[0][0], 0);  // a8 light
    EXPECT_EQ(board::square_colour[7][0], 1);  // a1 dark
}

TEST(BoardText, ExpandPositionReadsTheLenientFormat) {
    struct Case {
        std::string text;
        std::map<int, char> occupied;
    };
    // Digits add up as empty cells, so "63p" skips 6 + 3 = 9 and puts the pawn at 9. A slash takes
    // no cell, a space ends the reading, and other characters, 0 included, fill one cell each.
    const std::vector<Case> cases = {
        {"", {}},
        {"8/8/8/8/8/8/8/8", {}},
        {"9p", {{9, 'p'}}},
        {"p0", {{0, 'p'}, {1, '0'}}},
        {"7/k", {{7, 'k'}}},
        {"63p", {{9, 'p'}}},
        {"8/8/8/8/8/8/8/7pQ", {{63, 'p'}}},
        {"8/8 PPPP", {}},
        {"P/", {{0, 'P'}}},
        {"\"P\"", {{0, '"'}, {1, 'P'}, {2, '"'}}},
        {"x", {{0, 'x'}}},
        {"99999999p", {}},
        {"P 8/k", {{0, 'P'}}},
    };
    for (const Case& c : cases) {
        Cells cells;
        // The '?' filler shows up in the comparison if expand_position leaves a cell unwritten,
        // even for an empty text.
        cells.fill('?');
        board::expand_position(c.text, cells);
        EXPECT_EQ(cells, cells_with(c.occupied)) << c.text;
    }
}

TEST(BoardText, ExpandPositionOfTheStartPlacement) {
    Cells cells;
    board::expand_position(START, cells);
    const std::string expected =
        "rnbqkbnr"
        "pppppppp"
        "        "
        "        "
        "        "
        "        "
        "PPPPPPPP"
        "RNBQKBNR";
    EXPECT_EQ(std::string(cells.begin(), cells.end()), expected);
}

TEST(BoardText, ExpandPositionNeverWritesPastTheCells) {
    const std::vector<std::string> texts = {std::string(80, 'Q'), std::string(1000, 'k'), "8/8/8/8/8/8/8/7pQRSTUV",
                                            "1111111111111111111111111111111111111111111111111111111111111111xyz"};
    for (const std::string& text : texts) {
        GuardedCells guarded;
        // An overrun of the 64 cells lands here first: 80 queens would overwrite 16 guard bytes.
        guarded.guard.fill('#');
        board::expand_position(text, guarded.cells);
        for (char g : guarded.guard) ASSERT_EQ(g, '#') << text;
    }
    Cells cells;
    board::expand_position(std::string(80, 'Q'), cells);
    EXPECT_EQ(std::string(cells.begin(), cells.end()), std::string(64, 'Q'));
}

TEST(BoardText, ChangedSquaresListsDifferingCellsAscending) {
    struct Case {
        std::string new_text;
        std::string old_text;
        std::vector<int> expected;
    };
    std::vector<int> all(64);
    for (int i = 0; i < 64; ++i) all[i] = i;
    // Texts are compared by their expanded cells, so "8" and "4/4" count as equal. Swapping new
    // and old gives the same list.
    const std::vector<Case> cases = {
        {"", "8/8/8/8/8/8/8/8", {}},
        {"8/8/8/8/8/8/8/8", "4/4/4/4/4/4/4/4/4/4/4/4/4/4/4/4/", {}},
        {AFTER_E2E4, START, {36, 52}},
        {START, AFTER_E2E4, {36, 52}},
        {"4k3/8/8/8/8/8/3R4/4K3", "4k3/8/8/8/8/8/3p4/3RK3", {51, 59}},
        {"P", "p", {0}},
        {std::string(64, 'n'), "", all},
        {"r3k3", "2kr4", {0, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        board::ChangeList changes;
        // A stale count proves that changed_squares starts its list afresh instead of appending.
        changes.count = 99;
        board::changed_squares(c.new_text, c.old_text, changes);
        // These bounds must hold before count is used as an iterator offset below, hence ASSERT
        // rather than EXPECT.
        ASSERT_GE(changes.count, 0);
        ASSERT_LE(changes.count, 64);
        EXPECT_EQ(std::vector<int>(changes.squares.begin(), changes.squares.begin() + changes.count), c.expected)
            << c.new_text << " vs " << c.old_text;
    }
}

TEST(BoardText, SquareNamesFollowTheLetterTables) {
    // Indexes just outside 0 to 63 give an empty name.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "a8"}, {7, "h8"}, {8, "a7"}, {36, "e4"}, {52, "e2"}, {56, "a1"}, {63, "h1"}, {-1, ""}, {64, ""},
    };
    for (const auto& [index, name] : cases) EXPECT_EQ(board::square_name(index), name) << index;
}

TEST(BoardText, ViewMappingIsItsOwnInverse) {
    for (bool reversed : {false, true}) {
        for (int v = 0; v < 8; ++v) {
            EXPECT_EQ(board::view_column(board::view_column(v, reversed), reversed), v);
            EXPECT_EQ(board::view_row(board::view_row(v, reversed), reversed), v);
        }
    }
}

TEST(BoardText, SquaresLieWhereTheViewPutsThem) {
    struct Case {
        int square;
        bool reversed;
        int x;
        int y;
    };
    const std::vector<Case> cases = {
        {0, false, 0, 0},      {63, false, 280, 280}, {0, true, 280, 280}, {63, true, 0, 0},
        {52, false, 160, 240}, {36, false, 160, 160}, {52, true, 120, 40}, {36, true, 120, 120},
    };
    // View cells are 40 pixels apart. Square 52 is column 4, row 6; reversed, these become 3 and
    // 1, hence x 120 and y 40.
    for (const Case& c : cases) {
        EXPECT_EQ(board::square_x(board::view_column(c.square % 8, c.reversed)), c.x) << c.square;
        EXPECT_EQ(board::square_y(board::view_row(c.square / 8, c.reversed)), c.y) << c.square;
    }
}

}  // namespace
