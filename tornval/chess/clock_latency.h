#pragma once

#include <cstdint>

namespace tornval::chess {

// Learns the delay a clock charges on every move beyond the time the engine
// measures itself: the way between the other program and the engine, and
// the wait for the processor on a busy machine. Each move shows it as the
// drop of the clock between two searches, less the increment and the time
// the search planned for and took. A longer delay counts at once, a shorter
// one only lowers the estimate by a part of the difference, so a delay that
// comes and goes is still allowed for.
class ClockLatency {
public:
    // The largest delay believed; more is taken as the clock being reset.
    static constexpr std::int64_t MAX_MS = 5000;

    // One move: the clock read before_ms when its search began and after_ms
    // at the next search of the same side, increment_ms was added in
    // between, and the engine itself took engine_ms for the move.
    void observe(std::int64_t before_ms, std::int64_t increment_ms, std::int64_t after_ms, std::int64_t engine_ms);
    // The delay to allow for on each move, in milliseconds.
    [[nodiscard]] std::int64_t estimate_ms() const { return estimate_ms_; }

private:
    std::int64_t estimate_ms_ = 0;
};

}  // namespace tornval::chess
