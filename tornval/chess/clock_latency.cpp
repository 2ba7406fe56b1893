#include "chess/clock_latency.h"

#include <algorithm>

namespace tornval::chess {

namespace {

// A shorter delay moves the estimate down by one part in this many of the difference.
constexpr std::int64_t DECAY_PARTS = 4;

}  // namespace

void ClockLatency::observe(std::int64_t before_ms, std::int64_t increment_ms, std::int64_t after_ms,
                           std::int64_t engine_ms) {
    const std::int64_t charged = before_ms + increment_ms - after_ms;
    const std::int64_t delay = charged - std::max<std::int64_t>(engine_ms, 0);
    if (delay > MAX_MS) return;
    const std::int64_t seen = std::max<std::int64_t>(delay, 0);
    estimate_ms_ = seen >= estimate_ms_ ? seen : estimate_ms_ - (estimate_ms_ - seen) / DECAY_PARTS;
}

}  // namespace tornval::chess
