#pragma once

#include <cstdint>

#include "checkers/board.h"

namespace tornval::checkers {

// Counts the move sequences of depth plies from board, a complete capture
// sequence counting as one move; the last ply is counted, not played.
[[nodiscard]] std::uint64_t perft(const Board& board, int depth);

}  // namespace tornval::checkers
