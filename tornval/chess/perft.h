#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "chess/move.h"
#include "chess/position.h"

namespace tornval::chess {

// The number of legal move sequences of depth plies from pos (leaf nodes);
// the last ply is counted without playing it. pos is left as it was.
[[nodiscard]] std::uint64_t perft(Position& pos, int depth);

// The perft count below each legal move of pos, in generation order.
[[nodiscard]] std::vector<std::pair<Move, std::uint64_t>> perft_divide(Position& pos, int depth);

}  // namespace tornval::chess
