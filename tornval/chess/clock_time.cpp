#include "chess/clock_time.h"

#include <algorithm>
#include <array>

namespace tornval::chess {

namespace {

// Without a time control ahead, about this many moves are expected at the
// start, one fewer every few moves as the game goes on, never fewer than the minimum.
constexpr int MAX_MOVES_AHEAD = 40;
constexpr int MIN_MOVES_AHEAD = 25;
constexpr int MOVES_PER_MOVE_AHEAD = 3;
// The soft limit is this part of a move's share, in percent: no iteration
// starts after it. The hard limit, this many percent of the share, ends the
// search; every move taking it every time, with the link's delays on top,
// still leaves the clock a reserve.
constexpr std::int64_t SOFT_PERCENT = 100;
constexpr std::int64_t HARD_PERCENT = 250;
// The most of the usable time one move may take, in percent: a fixed part
// in sudden death, more when only a few moves are left before a control.
constexpr std::int64_t SUDDEN_DEATH_MAX_PERCENT = 25;
constexpr std::int64_t LAST_MOVE_MAX_PERCENT = 90;
// The reserve left on the clock: this many times the cost of a move, at
// least the minimum, and at most half of the remaining time.
constexpr std::int64_t RESERVE_MOVE_COSTS = 3;
constexpr std::int64_t MIN_RESERVE_MS = 50;

// The weight of a move's share by its move number, in percent, between
// these points: low in the opening, high in the middle game, even later.
struct StagePoint {
    int move_number;
    std::int64_t percent;
};
constexpr std::array<StagePoint, 5> STAGE = {{{1, 60}, {8, 100}, {14, 140}, {30, 140}, {45, 100}}};

std::int64_t stage_percent(int move_number) {
    if (move_number <= STAGE.front().move_number) return STAGE.front().percent;
    for (std::size_t i = 1; i < STAGE.size(); ++i) {
        const StagePoint& from = STAGE[i - 1];
        const StagePoint& to = STAGE[i];
        if (move_number <= to.move_number) {
            return from.percent +
                   (to.percent - from.percent) * (move_number - from.move_number) / (to.move_number - from.move_number);
        }
    }
    return STAGE.back().percent;
}

int moves_ahead(const ClockSituation& clock) {
    if (clock.moves_to_go > 0) return std::min(clock.moves_to_go, MAX_MOVES_AHEAD);
    return std::clamp(MAX_MOVES_AHEAD - (clock.move_number - 1) / MOVES_PER_MOVE_AHEAD, MIN_MOVES_AHEAD,
                      MAX_MOVES_AHEAD);
}

std::int64_t max_percent(const ClockSituation& clock) {
    if (clock.moves_to_go <= 0) return SUDDEN_DEATH_MAX_PERCENT;
    // From nearly all of it for the last move before the control down to the sudden-death part.
    return std::max(SUDDEN_DEATH_MAX_PERCENT,
                    LAST_MOVE_MAX_PERCENT - (LAST_MOVE_MAX_PERCENT - SUDDEN_DEATH_MAX_PERCENT) *
                                                (std::int64_t(moves_ahead(clock)) - 1) / 3);
}

}  // namespace

TimeBudget clock_budget(const ClockSituation& clock) {
    const std::int64_t move_cost =
        std::max<std::int64_t>(clock.overhead_ms, 0) + std::max<std::int64_t>(clock.latency_ms, 0);
    const std::int64_t reserve = std::min(std::max(RESERVE_MOVE_COSTS * move_cost, MIN_RESERVE_MS),
                                          std::max<std::int64_t>(clock.remaining_ms / 2, 0));
    const std::int64_t usable = clock.remaining_ms - move_cost - reserve;
    if (usable <= 0) return TimeBudget{0, 0};
    // The increment pays for the cost of each move first; a link dearer than
    // the increment eats into the time left instead.
    const std::int64_t net_increment = std::max<std::int64_t>(clock.increment_ms, 0) - move_cost;
    const std::int64_t share = std::max<std::int64_t>(
        (usable / moves_ahead(clock) + net_increment) * stage_percent(clock.move_number) / 100, 0);
    const std::int64_t soft = share * SOFT_PERCENT / 100;
    const std::int64_t hard = std::min(share * HARD_PERCENT / 100, usable * max_percent(clock) / 100);
    return TimeBudget{std::min(soft, hard), hard};
}

TimeBudget fixed_move_budget(std::int64_t move_ms, std::int64_t overhead_ms) {
    const std::int64_t usable = std::max<std::int64_t>(move_ms - std::max<std::int64_t>(overhead_ms, 0), 0);
    return TimeBudget{usable, usable, true};
}

}  // namespace tornval::chess
