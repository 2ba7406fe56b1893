#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "checkers/board.h"
#include "checkers/move.h"
#include "checkers/search_constants.h"
#include "game.h"

namespace tornval::checkers {

// What the search starts from.
struct SearchRequest {
    Board root;
    // The square of a piece in the middle of a jump that must jump on; only
    // its capture sequences are then searched. NO_SQUARE at a move's start.
    int must_jump_from = NO_SQUARE;
    // Keys of the game's earlier positions at the starts of moves, oldest
    // first, back to the last capture or man's move: repetitions are draws.
    std::vector<std::uint64_t> history;
    // Moves already played without a capture or a man's move.
    int quiet_plies = 0;
};

// Plies without a capture or a man's move after which the game is drawn:
// 40 moves a side.
inline constexpr int DRAW_QUIET_PLIES = 80;

// Chooses a complete move for the side to move by iterative deepening
// principal-variation search; nothing when there is no legal move. Sends
// a report to info after each depth (and a message on the endgame
// database while it is being built). Plays an only move at
// once, keeps within limits.max_seconds and returns soon after stop is set
// with the best move found so far.
[[nodiscard]] std::optional<Move> search_best_move(const SearchRequest& request, const SearchLimits& limits,
                                                   const std::atomic<bool>& stop, const InfoSink& info);

// A whole move written as its start square and every landing square, such as "c3e5g7".
[[nodiscard]] std::string move_path_text(const Move& move);

}  // namespace tornval::checkers
