#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "adjudicator.h"

namespace match {
namespace {

// Feeds scores move by move, the first side first; nothing for a missing score.
std::optional<Verdict> after(const AdjudicationRules& rules, const std::vector<std::optional<int>>& scores,
                             Adjudicator* keep = nullptr) {
    Adjudicator adjudicator(rules);
    int plies = 0;
    for (const std::optional<int>& score : scores) {
        ++plies;
        adjudicator.record((plies - 1) % 2, score, plies);
    }
    if (keep != nullptr) {
        *keep = adjudicator;
    }
    return adjudicator.verdict(plies);
}

TEST(Adjudicator, ResignsOnlyWhenBothAgreeForTheWholeRun) {
    AdjudicationRules rules;
    rules.resign_moves = 2;
    rules.resign_score = 500;
    // The first side sees itself lost twice, the second sees itself winning twice.
    const std::optional<Verdict> agreed = after(rules, {-600, 600, -700, 800});
    ASSERT_TRUE(agreed);
    EXPECT_EQ(agreed->result, "0-1");
    EXPECT_FALSE(after(rules, {-600, 600, -700, 300})) << "the winner was not sure";
    EXPECT_FALSE(after(rules, {-600, 600, std::nullopt, 800})) << "a missing score breaks the run";
    EXPECT_FALSE(after(rules, {-600, 600})) << "too short a run";
    const std::optional<Verdict> second_loses = after(rules, {0, -900, 900, -900, 900});
    ASSERT_TRUE(second_loses);
    EXPECT_EQ(second_loses->result, "1-0");
    rules.resign_moves = 0;
    EXPECT_FALSE(after(rules, {-600, 600, -700, 800, -900, 900})) << "off";
}

TEST(Adjudicator, DrawsLevelGamesOnlyFromTheGivenMove) {
    AdjudicationRules rules;
    rules.draw_from_move = 3;
    rules.draw_moves = 2;
    rules.draw_score = 10;
    EXPECT_FALSE(after(rules, {0, 0, 0, 0})) << "before move 3";
    EXPECT_FALSE(after(rules, {50, -50, 0, 5, -10, 3})) << "one move each from move 3";
    const std::optional<Verdict> level = after(rules, {50, -50, 0, 5, -10, 3, 2, -1});
    ASSERT_TRUE(level);
    EXPECT_EQ(level->result, "1/2-1/2");
    EXPECT_FALSE(after(rules, {50, -50, 0, 5, -11, 3, 2, -1})) << "one score out of the band";
}

TEST(Adjudicator, PlyCapDraws) {
    AdjudicationRules rules;
    rules.max_plies = 4;
    EXPECT_FALSE(after(rules, {1, 2, 3}));
    const std::optional<Verdict> capped = after(rules, {1, 2, 3, 4});
    ASSERT_TRUE(capped);
    EXPECT_EQ(capped->result, "1/2-1/2");
    EXPECT_NE(capped->reason.find("ply cap"), std::string::npos);
}

TEST(Adjudicator, NotesSinceWhenASideHasBeenWinning) {
    AdjudicationRules rules;
    rules.winning_score = 300;
    Adjudicator adjudicator(rules);
    after(rules, {100, 0, 400, -400, 350, -500}, &adjudicator);
    EXPECT_EQ(adjudicator.winning_since(0), 2) << "from its move at ply 3, after two plies";
    EXPECT_FALSE(adjudicator.winning_since(1));
    after(rules, {400, 0, 200, 0, 500, 0}, &adjudicator);
    EXPECT_EQ(adjudicator.winning_since(0), 4) << "the run that holds to the end counts";
}

}  // namespace
}  // namespace match
