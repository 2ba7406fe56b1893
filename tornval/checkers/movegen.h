#pragma once

#include "checkers/board.h"
#include "checkers/move.h"

namespace tornval::checkers {

// Fills list with the legal moves of the side to move: every complete
// capture sequence when any capture exists (capturing is compulsory, and any
// sequence may be chosen, not only the longest), else every plain step.
// Sequences with the same effect (same piece, end square and pieces taken)
// are listed once.
void generate_moves(const Board& board, MoveList& list);

// Whether the side to move has a capture, and so must capture.
[[nodiscard]] bool has_capture(const Board& board);

// The number of moves generate_moves would list, found without listing
// plain steps.
[[nodiscard]] std::size_t count_moves(const Board& board);

// Fills list with the complete capture sequences of the piece on square,
// which belongs to the side to move.
void generate_captures_from(const Board& board, int square, MoveList& list);

// Plays a complete move and passes the turn.
void make_move(Board& board, const Move& move);

// Moves the piece on from to to, takes the piece on captured (NO_SQUARE for
// none) and crowns a man reaching its far row; the side to move stays.
// Returns whether the piece was crowned.
bool play_hop(Board& board, int from, int to, int captured);

}  // namespace tornval::checkers
