#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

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
        game.left_ms += increment - spent;
    }
    return game;
}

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

TEST(ClockTime, AFixedMoveTimeKeepsBackTheOverhead) {
    EXPECT_EQ(fixed_move_budget(1000, OVERHEAD).hard_ms, 1000 - OVERHEAD);
    EXPECT_EQ(fixed_move_budget(1000, OVERHEAD).soft_ms, 1000 - OVERHEAD);
    EXPECT_EQ(fixed_move_budget(10, OVERHEAD).hard_ms, 0);
}

}  // namespace
}  // namespace tornval::chess
