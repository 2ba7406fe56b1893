/*
 * Checks the arithmetic that turns a chess clock into a soft and a hard limit for one move, in
 * milliseconds. Some tests sweep clock_budget() over many clocks for bounds that must hold in each
 * case; others compare budgets or play whole games in which the clock left by one move feeds the
 * next budget. ClockLatency learns a delay from successive clock readings, and its estimate goes
 * back into clock_budget() as the last field of ClockSituation. The clocks are plain numbers, so
 * no real time is measured.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "chess/clock_latency.h"
#include "chess/clock_time.h"

namespace tornval::chess {
namespace {

constexpr std::int64_t OVERHEAD = 30;

TimeBudget budget(std::int64_t remaining, std::int64_t increment, int moves_to_go, int move_number) {
    return clock_budget(ClockSituation{remaining, increment, moves_to_go, OVERHEAD, move_number});
}

TEST(ClockTime, NeverPlansMoreThanTheRemainingTimeMinusTheOverhead) {
    for (const std::int64_t remaining : {0L, 10L, 30L, 31L, 100L, 1000L, 10000L, 600000L}) {
        for (const std::int64_t increment : {0L, 100L, 5000L}) {
            for (const int moves_to_go : {0, 1, 2, 5, 40}) {
                for (const int move_number : {1, 20, 80}) {
                    const TimeBudget b = budget(remaining, increment, moves_to_go, move_number);
                    EXPECT_LE(b.hard_ms, std::max<std::int64_t>(remaining - OVERHEAD, 0))
                        << remaining << " " << increment << " " << moves_to_go << " " << move_number;
                    EXPECT_LE(b.soft_ms, b.hard_ms);
                    EXPECT_GE(b.soft_ms, 0);
                }
            }
        }
    }
}

TEST(ClockTime, EveryMoveEndsWithItsCostAndAReserveStillOnTheClock) {
    for (const std::int64_t latency : {0L, 40L, 300L, 2000L}) {
        for (const std::int64_t remaining : {0L, 50L, 100L, 200L, 500L, 1000L, 3000L, 10000L, 60000L}) {
            for (const std::int64_t increment : {0L, 100L, 2000L}) {
                for (const int moves_to_go : {0, 1, 3, 40}) {
                    const TimeBudget b =
                        clock_budget(ClockSituation{remaining, increment, moves_to_go, OVERHEAD, 30, latency});
                    const std::int64_t cost = OVERHEAD + latency;
                    EXPECT_LE(b.soft_ms, b.hard_ms);
                    EXPECT_GE(b.soft_ms, 0);
                    // From 100 ms up the reserve is 50, below that half the clock. With 1000 left
                    // and a latency of 300 the cost is 330, so the hard limit can be 620 at most.
                    // A limit of 0 is exempt because no shorter move can be planned.
                    if (b.hard_ms > 0) {
                        // A move that takes all it may, and is charged its cost, leaves a reserve.
                        EXPECT_GE(remaining - b.hard_ms - cost, std::min<std::int64_t>(50, remaining / 2))
                            << latency << " " << remaining << " " << increment << " " << moves_to_go;
                    }
                }
            }
        }
    }
}

TEST(ClockTime, ALinkDearerThanTheIncrementMakesMovesShorter) {
    const TimeBudget quick_link = clock_budget(ClockSituation{3000, 100, 0, OVERHEAD, 30, 0});
    // Each move here costs 30 + 250 = 280 and earns only 100 back, so the clock shrinks even when
    // the engine replies at once.
    const TimeBudget slow_link = clock_budget(ClockSituation{3000, 100, 0, OVERHEAD, 30, 250});
    EXPECT_LT(slow_link.soft_ms, quick_link.soft_ms / 2);
    // The cost of this move and the reserve alone would still allow 600 - 280 - 50 = 270, so the
    // limit expected here is stricter than the bounds swept above.
    EXPECT_EQ(clock_budget(ClockSituation{600, 100, 0, OVERHEAD, 30, 250}).hard_ms, 0)
        << "little time and a slow link: play at once";
}

TEST(ClockTime, AClockAtOrBelowTheOverheadGetsNoTime) {
    for (const std::int64_t remaining : {std::int64_t(-500), std::int64_t(0), OVERHEAD}) {
        const TimeBudget b = budget(remaining, 1000, 0, 20);
        EXPECT_EQ(b.hard_ms, 0) << remaining;
    }
}

TEST(ClockTime, LittleTimeLeftMeansShortMoves) {
    EXPECT_LT(budget(2000, 0, 0, 20).soft_ms, budget(60000, 0, 0, 20).soft_ms);
    // With the increment every move is paid back: most of it may be spent.
    EXPECT_GE(budget(500, 1000, 0, 20).hard_ms, 0);
    EXPECT_LE(budget(500, 1000, 0, 20).hard_ms, 500 - OVERHEAD);
}

TEST(ClockTime, TheLastMoveBeforeTheControlMayUseMostOfTheClock) {
    // Both calls fit a control at move 40: one move to go at move 40, thirty at move 11. Of the
    // 9970 ms left after the overhead, the last move must be allowed more than 4985, the earlier
    // one less than 3323.
    const TimeBudget last = budget(10000, 0, 1, 40);
    const TimeBudget many = budget(10000, 0, 30, 11);
    EXPECT_GT(last.hard_ms, (10000 - OVERHEAD) / 2);
    EXPECT_LT(many.hard_ms, (10000 - OVERHEAD) / 3);
}

// The time each move of a game takes when it uses its soft limit, and what is left.
struct PlayedGame {
    std::vector<std::int64_t> move_ms;
    std::int64_t left_ms;
};

PlayedGame play(std::int64_t clock, std::int64_t increment, int moves) {
    PlayedGame game{{}, clock};
    for (int move = 1; move <= moves; ++move) {
        const std::int64_t spent = budget(game.left_ms, increment, 0, move).soft_ms;
        game.move_ms.push_back(spent);
        // The increment is added after the move, so left_ms is the clock from which the next
        // budget starts. The overhead is not charged in this model.
        game.left_ms += increment - spent;
    }
    return game;
}

// Move numbers start at 1 and both ends are included. They must lie within the game, or the index
// leaves move_ms.
double average_ms(const PlayedGame& game, int first_move, int last_move) {
    double sum = 0;
    for (int move = first_move; move <= last_move; ++move) sum += double(game.move_ms[std::size_t(move - 1)]);
    return sum / (last_move - first_move + 1);
}

TEST(ClockTime, AGameSpendsMostInTheMiddleGameAndKeepsTimeToTheEnd) {
    const PlayedGame game = play(300000, 0, 80);
    EXPECT_GT(average_ms(game, 15, 30), average_ms(game, 1, 5));
    EXPECT_GT(average_ms(game, 15, 30), average_ms(game, 50, 60));
    EXPECT_GT(game.left_ms, 300000 / 50);
}

TEST(ClockTime, ATenSecondGameWithIncrementEndsFortyMovesWithTimeLeft) {
    const PlayedGame game = play(10000, 100, 40);
    EXPECT_GT(game.left_ms, 2000);
}

// A game on a clock with an increment in which the link to the engine costs
// every move a delay the engine does not see; every move takes all its hard
// limit. With learning the engine hears of each move's delay from its clock.
// Returns the least time the clock showed after a move.
std::int64_t least_clock_on_a_slow_link(bool learning, int moves) {
    // The fixed seed repeats the same delays on every run, but another standard library may draw
    // different ones, since the standard leaves the distribution's method open.
    std::mt19937 random(11);
    std::uniform_int_distribution<std::int64_t> delay_of(20, 160);
    ClockLatency latency;
    std::int64_t clock = 10000;
    std::int64_t least = clock;
    for (int move = 1; move <= moves; ++move) {
        const std::int64_t learned = learning ? latency.estimate_ms() : 0;
        const TimeBudget b = clock_budget(ClockSituation{clock, 100, 0, OVERHEAD, move, learned});
        // Now and then the machine stalls much longer.
        const std::int64_t delay = move % 25 == 0 ? 400 : delay_of(random);
        // This is the low point of the clock, before the increment is added, so the least time is
        // taken from it and not from the new clock.
        const std::int64_t after = clock - b.hard_ms - delay;
        least = std::min(least, after);
        // The delay follows from these four values: clock + 100 - (after + 100) - b.hard_ms is
        // exactly delay.
        latency.observe(clock, 100, after + 100, b.hard_ms);
        clock = after + 100;
    }
    return least;
}

TEST(ClockTime, ADelayTheEngineLearnsFromItsClockNeverLetsItRunOut) {
    EXPECT_GT(least_clock_on_a_slow_link(true, 200), 0);
    EXPECT_LT(least_clock_on_a_slow_link(false, 200), 0) << "the same game without learning loses on time";
}

TEST(ClockLatency, ALongerDelayCountsAtOnceAShorterOneLowersItSlowly) {
    ClockLatency latency;
    EXPECT_EQ(latency.estimate_ms(), 0);
    // The clock went from 5000 to 4800 with 100 added: 300 charged, 100 of them searched.
    latency.observe(5000, 100, 4800, 100);
    EXPECT_EQ(latency.estimate_ms(), 200);
    // Here 4800 + 100 - 4800 - 80 = 20 ms are unexplained. The drop from 200 is 180, a quarter of
    // it is 45, and 200 - 45 = 155.
    latency.observe(4800, 100, 4800, 80);
    EXPECT_EQ(latency.estimate_ms(), 155) << "200 less a quarter of the 180 it dropped";
    for (int move = 0; move < 30; ++move) latency.observe(4800, 100, 4800, 100);
    EXPECT_LT(latency.estimate_ms(), 5) << "a quick link is learned again in time";
}

TEST(ClockLatency, ClocksThatGiveTimeOrJumpTeachNothingWrong) {
    ClockLatency latency;
    latency.observe(5000, 100, 5500, 50);
    EXPECT_EQ(latency.estimate_ms(), 0) << "a clock that gained time shows no delay";
    latency.observe(60000, 0, 1000, 50);
    EXPECT_EQ(latency.estimate_ms(), 0) << "a clock set anew is no delay";
    // 5000 + 100 - 5080 = 20 with nothing searched. An estimate of exactly 20 also shows that the
    // two readings before it left no trace.
    latency.observe(5000, 100, 5080, 0);
    EXPECT_EQ(latency.estimate_ms(), 20);
}

TEST(ClockTime, AFixedMoveTimeKeepsBackTheOverhead) {
    EXPECT_EQ(fixed_move_budget(1000, OVERHEAD).hard_ms, 1000 - OVERHEAD);
    EXPECT_EQ(fixed_move_budget(1000, OVERHEAD).soft_ms, 1000 - OVERHEAD);
    EXPECT_EQ(fixed_move_budget(10, OVERHEAD).hard_ms, 0);
}

}  // namespace
}  // namespace tornval::chess
