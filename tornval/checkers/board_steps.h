#pragma once

#include "checkers/board.h"
#include "checkers/square.h"

// Diagonal steps of whole sets of pieces at once. A square's neighbours lie
// 4 squares up or down in its own column pair, and 3 or 5 squares away in
// the other, depending on whether its row is even or odd.
namespace tornval::checkers {

// Squares of even rows that have a neighbour five squares up and three down.
inline constexpr Bitboard SHIFT_5_UP_3_DOWN = 0x07070707U;
// Squares of odd rows that have a neighbour three squares up and five down.
inline constexpr Bitboard SHIFT_3_UP_5_DOWN = 0xE0E0E0E0U;
inline constexpr Bitboard EVEN_ROWS = 0x0F0F0F0FU;
inline constexpr Bitboard ODD_ROWS = 0xF0F0F0F0U;
inline constexpr Bitboard ROW_1 = 0x0000000FU;
inline constexpr Bitboard ROW_8 = 0xF0000000U;

// One diagonal step of every piece in a set, by direction; pieces that
// would leave the board drop out.
[[nodiscard]] constexpr Bitboard step_up_left(Bitboard set) {
    return ((set & SHIFT_5_UP_3_DOWN) << 5) | ((set & ODD_ROWS) << 4);
}
[[nodiscard]] constexpr Bitboard step_up_right(Bitboard set) {
    return ((set & EVEN_ROWS) << 4) | ((set & SHIFT_3_UP_5_DOWN) << 3);
}
[[nodiscard]] constexpr Bitboard step_down_left(Bitboard set) {
    return ((set & SHIFT_5_UP_3_DOWN) >> 3) | ((set & ODD_ROWS) >> 4);
}
[[nodiscard]] constexpr Bitboard step_down_right(Bitboard set) {
    return ((set & EVEN_ROWS) >> 4) | ((set & SHIFT_3_UP_5_DOWN) >> 5);
}
// The squares one step up or down from any piece of a set.
[[nodiscard]] constexpr Bitboard steps_up(Bitboard set) { return step_up_left(set) | step_up_right(set); }
[[nodiscard]] constexpr Bitboard steps_down(Bitboard set) { return step_down_left(set) | step_down_right(set); }

// The pieces of the side to move that step towards rank 8: the first
// side's men and kings, the other side's kings.
[[nodiscard]] constexpr Bitboard upward_movers(const Board& board) {
    return board.side == WHITE ? board.pieces(WHITE) : board.kings[BLACK];
}
// The pieces of the side to move that step towards rank 1.
[[nodiscard]] constexpr Bitboard downward_movers(const Board& board) {
    return board.side == BLACK ? board.pieces(BLACK) : board.kings[WHITE];
}

// The row a side's men are crowned on, as a set.
[[nodiscard]] constexpr Bitboard crowning_mask(int colour) { return colour == WHITE ? ROW_8 : ROW_1; }

}  // namespace tornval::checkers
