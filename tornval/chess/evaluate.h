#pragma once

#include "chess/position.h"

namespace tornval::chess {

// The static value of the position in centipawns, from the side to move's
// view: material and piece placement blended between middlegame and endgame
// by the material left, pawn structure, king safety, bishop pair, rooks on
// open files and mobility.
[[nodiscard]] int evaluate(const Position& pos);

// Material value of a piece type for move ordering and pruning, in centipawns.
[[nodiscard]] int piece_value(PieceType type);

}  // namespace tornval::chess
