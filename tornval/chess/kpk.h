#pragma once

#include "chess/bitboard.h"

namespace tornval::chess {

// Whether king and pawn win against the lone king, from a table of every
// such position that retrograde analysis fills on first use (a few tenths
// of a second). The pawn's side is given as white: callers with a black
// pawn mirror the ranks first. mover is the side to move. The position must
// be legal: three different squares, the pawn on ranks 2 to 7, the side not
// to move not in check.
[[nodiscard]] bool kpk_win(Square white_king, Square white_pawn, Square black_king, Colour mover);

// Fills the table now rather than at the first question.
void kpk_prepare();

}  // namespace tornval::chess
