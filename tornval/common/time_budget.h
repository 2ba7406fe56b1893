#pragma once

#include <cstdint>

namespace tornval {

// How long one move may take, in milliseconds from the start of the search;
// the chess and the checkers search share it.
struct TimeBudget {
    std::int64_t soft_ms;  // no new iteration starts after this
    std::int64_t hard_ms;  // the search stops here, whatever it is doing
    // A time set for the move (a fixed time per move): all of it is used,
    // iterations start until the hard limit.
    bool use_all = false;
};

// The budget for "st N": the hard limit stays a safety margin below N
// seconds so that the move is written in time; the soft limit aims well under.
[[nodiscard]] TimeBudget time_budget(int max_seconds);

// True when another iteration may start: there is soft time left and the
// next iteration, a few times longer than the last, would end before the
// hard limit; with a time to use all of, while there is time left.
[[nodiscard]] bool may_start_iteration(const TimeBudget& budget, std::int64_t elapsed_ms,
                                       std::int64_t last_iteration_ms);

}  // namespace tornval
