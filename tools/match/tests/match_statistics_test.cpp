#include <gtest/gtest.h>

#include <cmath>

#include "match_statistics.h"

namespace match {
namespace {

TEST(MatchStatistics, EloAndScoreConvertBothWays) {
    EXPECT_NEAR(score_of_elo(0), 0.5, 1e-12);
    EXPECT_NEAR(elo_of_score(0.75), 190.85, 0.01);
    EXPECT_NEAR(elo_of_score(0.25), -190.85, 0.01);
    for (const double elo : {-400.0, -35.0, 0.0, 12.5, 800.0}) {
        EXPECT_NEAR(elo_of_score(score_of_elo(elo)), elo, 1e-9);
    }
    EXPECT_TRUE(std::isinf(elo_of_score(1.0)));
    EXPECT_TRUE(std::isinf(elo_of_score(0.0)));
}

TEST(MatchStatistics, PairsFillThePentanomialByTheirTotal) {
    MatchStatistics statistics;
    statistics.add(0, 1.0);
    statistics.add(0, 0.5);  // 1.5 points
    statistics.add(3, 0.0);
    statistics.add(3, 0.0);  // 0 points
    statistics.add(7, 1.0);  // still open
    EXPECT_EQ(statistics.pentanomial(), (std::array<int, 5>{1, 0, 0, 1, 0}));
    EXPECT_EQ(statistics.wins(), 2);
    EXPECT_EQ(statistics.draws(), 1);
    EXPECT_EQ(statistics.losses(), 2);
    EXPECT_DOUBLE_EQ(statistics.points(), 2.5);
}

// Pairs won by 1.5 points alternate with drawn pairs. The interval must
// shrink as games are added, and be wider when pairs differ more.
TEST(MatchStatistics, ErrorShrinksWithGamesAndGrowsWithSpread) {
    const auto match_of = [](int repeats, double a, double b) {
        MatchStatistics statistics;
        for (int pair = 0; pair < repeats; ++pair) {
            statistics.add(2 * pair, a);
            statistics.add(2 * pair, b);
            statistics.add(2 * pair + 1, 0.5);
            statistics.add(2 * pair + 1, 0.5);
        }
        return statistics.elo();
    };
    const EloEstimate small = match_of(10, 1.0, 0.5);
    const EloEstimate large = match_of(100, 1.0, 0.5);
    EXPECT_NEAR(small.elo, large.elo, 1e-9);
    EXPECT_NEAR(small.elo, elo_of_score(0.625), 1e-9);
    EXPECT_GT(small.error, 2.5 * large.error);
    EXPECT_LT(large.error, 40);
    const EloEstimate spread = match_of(100, 1.0, 1.0);  // pairs of 2 points and of 1
    const EloEstimate narrow = match_of(100, 0.5, 0.5);
    EXPECT_GT(spread.error, large.error);
    EXPECT_NEAR(narrow.error, 0.0, 1e-9);
}

TEST(MatchStatistics, SprtAcceptsTheTrueHypothesisAndWaitsOnTooLittle) {
    const Sprt test{0, 10, 0.05, 0.05};
    EXPECT_NEAR(test.lower_bound(), -2.944, 0.001);
    EXPECT_NEAR(test.upper_bound(), 2.944, 0.001);

    MatchStatistics strong;
    MatchStatistics equal;
    for (int pair = 0; pair < 2000; ++pair) {
        // The strong engine wins 3 pairs of 4 by 1.5 and draws the fourth; the
        // equal one alternates pairs of 1.5 and 0.5.
        strong.add(pair, 1.0);
        strong.add(pair, pair % 4 == 3 ? 0.0 : 0.5);
        equal.add(pair, pair % 2 == 0 ? 1.0 : 0.0);
        equal.add(pair, 0.5);
    }
    EXPECT_EQ(test.decide(strong.llr(test)), Sprt::Decision::ACCEPT_H1);
    EXPECT_EQ(test.decide(equal.llr(test)), Sprt::Decision::ACCEPT_H0);

    // An engine that wins every game is accepted as stronger in time.
    MatchStatistics all_wins;
    for (int pair = 0; pair < 50; ++pair) {
        all_wins.add(pair, 1.0);
        all_wins.add(pair, 1.0);
    }
    EXPECT_EQ(test.decide(all_wins.llr(test)), Sprt::Decision::ACCEPT_H1);

    MatchStatistics one_pair;
    one_pair.add(0, 1.0);
    one_pair.add(0, 1.0);
    EXPECT_EQ(one_pair.llr(test), 0.0);
    EXPECT_EQ(test.decide(one_pair.llr(test)), Sprt::Decision::CONTINUE);
}

TEST(MatchStatistics, EloTextWritesInfinityAndNoNegativeZero) {
    EXPECT_EQ(elo_text({35.24, 20.06}), "+35.2 ± 20.1");
    EXPECT_EQ(elo_text({-0.01, 0.0}), "+0.0 ± 0.0");
    EXPECT_EQ(elo_text({-INFINITY, INFINITY}), "-inf ± inf");
}

}  // namespace
}  // namespace match
