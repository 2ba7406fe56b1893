#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "chess/position.h"
#include "game.h"

namespace tornval::chess {

// Chooses a move for the side to move in root. game_history holds the
// Zobrist keys of the positions played before root, oldest first, so that
// repetitions of the game count as draws. Returns a null move when root has
// no legal move. Returns soon after stop is set, with the best move so far.
[[nodiscard]] Move search_best_move(const Position& root, const std::vector<std::uint64_t>& game_history,
                                    const SearchLimits& limits, const std::atomic<bool>& stop, const InfoSink& info);

}  // namespace tornval::chess
