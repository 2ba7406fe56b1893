#include "board/move_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using move_entry::Cell;

TEST(MoveEntry, CellAtTruncatesTowardZeroOnTheDesignedArea) {
    // The designed board area: 380 x 323 pixels, cells 47 wide and 40 high.
    struct Case {
        int x;
        int y;
        std::optional<Cell> expected;
    };
    const std::vector<Case> cases = {
        {0, 0, Cell{0, 0}},     {46, 39, Cell{0, 0}},   {47, 40, Cell{1, 1}},   {329, 0, Cell{7, 0}},
        {375, 0, Cell{7, 0}},   {376, 0, std::nullopt}, {379, 0, std::nullopt}, {0, 280, Cell{0, 7}},
        {0, 319, Cell{0, 7}},   {0, 320, std::nullopt}, {0, 322, std::nullopt}, {-46, 0, Cell{0, 0}},
        {-47, 0, std::nullopt}, {0, -39, Cell{0, 0}},   {0, -40, std::nullopt}, {190, 250, Cell{4, 6}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(move_entry::cell_at(c.x, c.y, 380, 323), c.expected) << c.x << "," << c.y;
    }
}

TEST(MoveEntry, CellAtOnAreaUnderEightPixelsGivesNothing) {
    const std::vector<std::pair<int, int>> sizes = {{7, 320}, {320, 7}, {0, 0}, {-8, 320}, {320, -80}};
    for (const auto& [width, height] : sizes) {
        EXPECT_EQ(move_entry::cell_at(0, 0, width, height), std::nullopt) << width << "x" << height;
        EXPECT_EQ(move_entry::cell_at(-1, -1, width, height), std::nullopt) << width << "x" << height;
    }
    EXPECT_EQ(move_entry::cell_at(7, 7, 8, 8), (Cell{7, 7}));
}

TEST(MoveEntry, ComposeMoveNamesBothCellsThroughTheView) {
    struct Case {
        Cell from;
        Cell to;
        bool reversed;
        std::string move;
    };
    const std::vector<Case> cases = {
        {{0, 0}, {4, 6}, false, "a8e2"}, {{4, 6}, {4, 4}, false, "e2e4"}, {{4, 4}, {3, 1}, false, "e4d7"},
        {{3, 6}, {3, 4}, true, "e7e5"},  {{0, 0}, {7, 7}, true, "h1a8"},  {{4, 6}, {4, 4}, true, "d7d5"},
        {{8, 0}, {0, 0}, false, ""},     {{0, 0}, {0, -1}, false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(move_entry::compose_move(c.from, c.to, c.reversed), c.move) << c.move;
    }
}

TEST(MoveEntryPromotion, APawnReachingTheLastRankOpensTheChoice) {
    // White pawns on e7 and a7, black pawns on d2 and h2, a white rook on b7,
    // a black rook on e8 and a black knight on d8 to be taken.
    const std::string text = "3nr3/PR2P3/8/8/8/8/3p3p/8";
    struct Case {
        Cell from;
        Cell to;
        bool reversed;
        bool chess;
        bool expected;
    };
    const std::vector<Case> cases = {
        {{4, 1}, {4, 0}, false, true, true},    // e7e8: white pawn straight ahead
        {{4, 1}, {3, 0}, false, true, true},    // e7d8: white pawn takes on the last rank
        {{4, 1}, {5, 0}, false, true, true},    // e7f8
        {{0, 1}, {0, 0}, false, true, true},    // a7a8 on the board's edge
        {{3, 6}, {3, 7}, false, true, true},    // d2d1: black pawn
        {{7, 6}, {6, 7}, false, true, true},    // h2g1: black pawn takes
        {{3, 6}, {3, 7}, true, true, true},     // e7e8 on the reversed board
        {{4, 1}, {4, 0}, true, true, true},     // d2d1 on the reversed board
        {{3, 1}, {3, 0}, true, true, false},    // the cells of d7d8 name e2e1 on the turned board: no pawn
        {{1, 1}, {1, 0}, false, true, false},   // b7b8: a rook
        {{4, 1}, {4, 2}, false, true, false},   // e7e6: a white pawn going back
        {{3, 6}, {3, 5}, false, true, false},   // d2d3: a black pawn going back
        {{4, 1}, {2, 0}, false, true, false},   // e7c8: two files aside
        {{3, 0}, {3, 1}, false, true, false},   // d8d7: a knight
        {{2, 2}, {2, 1}, false, true, false},   // c6c7: an empty square
        {{4, 1}, {4, 0}, false, false, false},  // checkers: moves stay as they are
    };
    for (const Case& c : cases) {
        const std::string move = move_entry::compose_move(c.from, c.to, c.reversed);
        EXPECT_EQ(move_entry::is_promotion(text, move, c.chess), c.expected) << move << (c.reversed ? " reversed" : "");
    }
}

TEST(MoveEntryPromotion, OnlyAFourCharacterMoveOfAPawnOntoItsLastRankCounts) {
    struct Case {
        const char* text;
        const char* move;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"8/8/4P3/8/8/8/8/8", "e6e7", false},   // a white pawn one rank short
        {"8/8/8/8/8/3p4/8/8", "d3d2", false},   // a black pawn one rank short
        {"8/4p3/8/8/8/8/8/8", "e7e8", false},   // a black pawn cannot go to rank 8
        {"8/8/8/8/8/8/3P4/8", "d2d1", false},   // nor a white pawn to rank 1
        {"8/4P3/8/8/8/8/8/8", "e7e8q", false},  // five characters: already a promotion
        {"8/4P3/8/8/8/8/8/8", "e7e", false},    // too short
        {"8/4P3/8/8/8/8/8/8", "e7e9", false},   // no such square
        {"", "e7e8", false},                    // no position yet
        {"8/4P3", "e7e8", true},                // a short text that still reaches e7
        {"8/4P3 w - - 0 1", "e7e8", true},      // what follows a space is not read
        {"8/x4P3/8/8/8/8/8/8", "e7e8", true},   // an unknown character takes no cell
    };
    for (const Case& c : cases) {
        EXPECT_EQ(move_entry::is_promotion(c.text, c.move, true), c.expected) << c.text << " " << c.move;
    }
}

TEST(MoveEntryPromotion, TheChosenPieceEndsTheMove) {
    const std::vector<std::pair<char, std::optional<char>>> keys = {
        {'Q', 'q'},          {'R', 'r'},          {'B', 'b'},
        {'N', 'n'},          {'n', 'n'},          {'K', std::nullopt},
        {'P', std::nullopt}, {' ', std::nullopt}, {'\x1b', std::nullopt},
    };
    for (const auto& [key, piece] : keys) EXPECT_EQ(move_entry::promotion_piece_for_key(key), piece) << key;
    EXPECT_EQ(move_entry::promotion_move("e7e8", 'n'), "e7e8n");
    EXPECT_EQ(move_entry::promotion_move("h2g1", 'q'), "h2g1q");
    EXPECT_EQ(move_entry::promotion_move("e7e8", 'k'), "");
    EXPECT_EQ(move_entry::promotion_move("e7e8", 'N'), "") << "the engine reads lower-case piece letters";
}

}  // namespace
