/*
 * Checks how a number of seconds becomes a soft and a hard limit in milliseconds, and how those
 * limits decide whether a search may begin another iteration.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/time_budget.h"

namespace tornval {
namespace {

TEST(TimeBudget, HardLimitStaysBelowTheAllowedTime) {
    for (const int seconds : {1, 3, 5, 7, 10, 30, 3600}) {
        const TimeBudget budget = time_budget(seconds);
        // For 10 seconds the hard limit lies between 9000 and 10000 ms, and the soft one is at
        // most 5000 ms.
        EXPECT_LT(budget.hard_ms, seconds * 1000LL) << seconds;
        EXPECT_GT(budget.hard_ms, seconds * 1000LL * 9 / 10) << seconds;
        EXPECT_LT(budget.soft_ms, budget.hard_ms) << seconds;
        EXPECT_LE(budget.soft_ms, seconds * 1000LL / 2) << seconds;
    }
}

TEST(TimeBudget, NoIterationStartsThatWouldRunPastTheHardLimit) {
    const TimeBudget budget = time_budget(10);
    struct Case {
        std::int64_t elapsed;
        std::int64_t last_iteration;
        bool starts;
    };
    // The hard limit here is above 9000 ms, so refusing at 1000 ms after an iteration of 3000 ms
    // means the next one is reckoned at over 8000 ms, well more than the last.
    const std::vector<Case> cases = {
        {0, 0, true},
        {100, 30, true},
        {budget.soft_ms - 1, 1, true},
        {budget.soft_ms, 1, false},  // soft time used up
        {1000, 3000, false},         // the next iteration would cross the hard limit
        {budget.hard_ms, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(may_start_iteration(budget, c.elapsed, c.last_iteration), c.starts)
            << c.elapsed << " " << c.last_iteration;
    }
}

TEST(TimeBudget, ATimeToUseAllOfStartsIterationsUntilItsEnd) {
    // With the third field true the last iteration's length no longer counts: 899 + 600 is far
    // past 900, yet the iteration may start.
    const TimeBudget budget{900, 900, true};
    EXPECT_TRUE(may_start_iteration(budget, 0, 0));
    EXPECT_TRUE(may_start_iteration(budget, 899, 600)) << "no guess of the next iteration's time";
    EXPECT_FALSE(may_start_iteration(budget, 900, 0));
}

}  // namespace
}  // namespace tornval
