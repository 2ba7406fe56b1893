#include "board/move_entry.h"

#include <gtest/gtest.h>

#include <optional>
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

}  // namespace
