#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chess/search_constants.h"
#include "chess_search_engine.h"

namespace match {
namespace {

namespace chess = tornval::chess;

TEST(ChessSearchEngine, CountsMatesAsTheRunnerDoes) {
    struct Case {
        int search_score;
        int runner_score;
    };
    const std::vector<Case> cases = {
        {35, 35},
        {-1200, -1200},
        {chess::VALUE_MATE - 1, DECISIVE_SCORE - 1},
        {chess::VALUE_MATE - 3, DECISIVE_SCORE - 2},
        {-(chess::VALUE_MATE - 2), -DECISIVE_SCORE + 1},
        {chess::VALUE_MATE_IN_MAX_PLY - 1, chess::VALUE_MATE_IN_MAX_PLY - 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runner_score(c.search_score), c.runner_score) << c.search_score;
    }
}

TEST(ChessSearchEngine, SearchesAtANodeCountOrADepthOnly) {
    ChessSearchEngine engine("inside");
    std::string error;
    for (const char* control : {"nodes=500", "depth=2"}) {
        EXPECT_TRUE(engine.start(*TimeControl::parse(control, error), error)) << control << ": " << error;
    }
    for (const char* control : {"movetime=100", "10+0.1", "st=1"}) {
        error.clear();
        EXPECT_FALSE(engine.start(*TimeControl::parse(control, error), error)) << control;
        EXPECT_NE(error.find(control), std::string::npos) << error;
    }
}

// After the moves it is told, the engine finds the mate in one that they
// lead to, and says so in its score.
TEST(ChessSearchEngine, PlaysFromTheStartAfterTheGamesMoves) {
    ChessSearchEngine engine("inside");
    std::string error;
    const TimeControl control = *TimeControl::parse("depth=3", error);
    ASSERT_TRUE(engine.start(control, error)) << error;
    ASSERT_TRUE(engine.new_game(std::string(chess::START_FEN), error)) << error;
    const EngineReply reply = engine.play({"f2f3", "e7e5", "g2g4"}, 1, control, Clocks{});
    EXPECT_EQ(reply.failure, "");
    EXPECT_EQ(reply.moves, std::vector<std::string>{"d8h4"});
    EXPECT_EQ(reply.score, DECISIVE_SCORE - 1);
    EXPECT_EQ(engine.play({"e2e4", "e7e4"}, 0, control, Clocks{}).failure, "cannot follow the move e7e4");
}

}  // namespace
}  // namespace match
