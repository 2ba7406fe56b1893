#pragma once

#include <cstdint>

#include "common/time_budget.h"

namespace tornval::chess {

// What the clocks say when the engine is to choose a move, in milliseconds.
struct ClockSituation {
    std::int64_t remaining_ms = 0;  // on the mover's clock; may be negative
    std::int64_t increment_ms = 0;  // added to it after each move
    int moves_to_go = 0;            // moves until the next time control; 0 for the rest of the game
    std::int64_t overhead_ms = 0;   // kept back on every move for the link to the other program
    int move_number = 1;            // the full move number of the position
    // The delay the clock was seen to charge on each move beyond the time
    // the engine measured itself (a busy machine, a slow interface); see ClockLatency.
    std::int64_t latency_ms = 0;
};

// The budget for one move on a clock. Every move costs the overhead and the
// latency besides its search, and a reserve of a few such costs stays on
// the clock (half of it at most when little is left), so a slower move of
// the link does not lose on time. The move gets an even share of the rest
// (spread over the moves expected until the next control, plus the
// increment less the cost of a move), weighted by the stage of the game:
// less in the opening, most in the middle game. The hard limit is a few
// shares, but never more than a part of that rest, so that every move ends
// with the reserve and the cost of the move still on the clock.
[[nodiscard]] TimeBudget clock_budget(const ClockSituation& clock);

// The budget for a fixed time per move: all of it but the overhead, used to
// the end (a GUI that asks for so long waits so long anyway).
[[nodiscard]] TimeBudget fixed_move_budget(std::int64_t move_ms, std::int64_t overhead_ms);

}  // namespace tornval::chess
