#include "board/position_cells.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace board {

void PrintTo(const PlacedPiece& piece, std::ostream* out) { *out << piece.letter << "@" << piece.cell; }

}  // namespace board

namespace {

using board::PlacedPiece;

TEST(PositionCells, PiecesAreReadAsTheBoardDrawsThem) {
    struct Case {
        std::string text;
        std::vector<PlacedPiece> pieces;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"8/8/8/8/8/8/8/8", {}},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", {{4, 'k'}, {60, 'K'}}},
        {"9p", {{0, 'p'}}},             // "9" neither draws nor advances
        {"p0p", {{0, 'p'}, {1, 'p'}}},  // nor does "0"
        {"pXp", {{0, 'p'}, {1, 'p'}}},  // nor a letter without a picture
        {"p/p", {{0, 'p'}, {1, 'p'}}},  // "/" only separates for the reader
        {"4k3 p", {{4, 'k'}}},          // the text ends at the first space
        {"8888888p6Q", {{56, 'p'}, {63, 'Q'}}},
        {"88888888Q", {}},  // past the 64th cell
    };
    for (const Case& c : cases) EXPECT_EQ(board::pieces_to_draw(c.text), c.pieces) << c.text;
}

TEST(PositionCells, EveryPieceLetterDrawsInBothGames) {
    const std::vector<PlacedPiece> pieces = board::pieces_to_draw("PNBRQKpnbrqk");
    ASSERT_EQ(pieces.size(), 12u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(pieces[std::size_t(i)].cell, i);
}

TEST(PositionCells, NothingPastTheBoardsEndIsDrawn) {
    const std::vector<PlacedPiece> full = board::pieces_to_draw(std::string(64, 'n') + "Q");
    ASSERT_EQ(full.size(), 64u);
    EXPECT_EQ(full.back(), (PlacedPiece{63, 'n'}));
    EXPECT_TRUE(board::pieces_to_draw(std::string(1 << 20, '8') + "Q").empty());
}

}  // namespace
