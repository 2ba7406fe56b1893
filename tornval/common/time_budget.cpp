#include "common/time_budget.h"

#include <algorithm>

namespace tornval {

namespace {

constexpr std::int64_t MIN_MARGIN_MS = 30;
constexpr std::int64_t MAX_MARGIN_MS = 300;
constexpr std::int64_t MARGIN_DIVISOR = 20;
constexpr std::int64_t SOFT_PERCENT = 40;
// Each iteration takes about this many times as long as the one before.
constexpr std::int64_t BRANCHING = 3;

}  // namespace

TimeBudget time_budget(int max_seconds) {
    const std::int64_t total = std::int64_t(std::max(max_seconds, 1)) * 1000;
    const std::int64_t margin = std::clamp(total / MARGIN_DIVISOR, MIN_MARGIN_MS, MAX_MARGIN_MS);
    return TimeBudget{total * SOFT_PERCENT / 100, total - margin};
}

bool may_start_iteration(const TimeBudget& budget, std::int64_t elapsed_ms, std::int64_t last_iteration_ms) {
    if (budget.use_all) return elapsed_ms < budget.hard_ms;
    return elapsed_ms < budget.soft_ms && elapsed_ms + BRANCHING * last_iteration_ms < budget.hard_ms;
}

}  // namespace tornval
