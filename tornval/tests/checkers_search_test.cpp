#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "checkers/checkers_game.h"
#include "checkers/endgame_database.h"
#include "checkers/search_constants.h"
#include "checkers/transposition_table.h"

namespace tornval::checkers {
namespace {

constexpr SearchLimits FULL_STRENGTH{2, 3, {}};

std::vector<std::string> think(CheckersGame game, const SearchLimits& limits = FULL_STRENGTH) {
    std::atomic<bool> stop{false};
    std::vector<SearchInfo> reports;
    const std::vector<std::string> hops =
        game.think(limits, stop, [&](const SearchInfo& info) { reports.push_back(info); });
    for (const SearchInfo& info : reports) {
        EXPECT_TRUE(info.text || (info.depth && info.score && !info.pv.empty()));
    }
    return hops;
}

CheckersGame game_at(const std::string& text) {
    CheckersGame game;
    std::string error;
    EXPECT_TRUE(game.set_position(text, error)) << text << ": " << error;
    return game;
}

// e3f4 gives a man: Black must take it (g5xe3) and White's f2 then takes
// two (f2xd4xf6), leaving Black nothing.
TEST(CheckersSearch, FindsAWinningShot) {
    const CheckersGame game = game_at("8/8/8/4p1p1/8/4P1P1/5P2/6P1 w");
    EXPECT_EQ(think(game), std::vector<std::string>{"e3f4"});
}

// h6g5 would be taken at once by f4; both other moves are safe.
TEST(CheckersSearch, AvoidsLosingAManForNothing) {
    const CheckersGame game = game_at("8/8/1p5p/8/5P2/8/8/2P5 b");
    const std::vector<std::string> hops = think(game);
    ASSERT_EQ(hops.size(), 1U);
    EXPECT_NE(hops[0], "h6g5");
}

TEST(CheckersSearch, EnginesMultiJumpComesAsHops) {
    CheckersGame game = game_at("8/8/5p2/8/3p4/2P5/8/6P1 w");
    const std::vector<std::string> hops = think(game);
    ASSERT_EQ(hops, (std::vector<std::string>{"c3e5", "e5g7"}));
    for (const std::string& hop : hops) {
        std::string error;
        ASSERT_TRUE(game.play_move(hop, error)) << hop << ": " << error;
    }
    EXPECT_EQ(game.position_text(), "8/6P1/8/8/8/8/8/6P1 b");
}

TEST(CheckersSearch, InTheMiddleOfAJumpTheEngineFinishesIt) {
    CheckersGame game = game_at("8/8/5p2/8/3p4/2P5/8/6P1 w");
    std::string error;
    ASSERT_TRUE(game.play_move("c3e5", error)) << error;
    EXPECT_EQ(think(game), std::vector<std::string>{"e5g7"});
}

TEST(CheckersSearch, NoMoveWhenTheGameIsOver) {
    const CheckersGame game = game_at("8/8/8/8/8/2p5/1p6/P7 w");
    EXPECT_TRUE(think(game).empty());
}

// Whatever the level, and even when told to stop before it starts, the
// engine answers with a legal move of the position.
TEST(CheckersSearch, EveryLevelAndAnEarlyStopGiveALegalMove) {
    CheckersGame game;
    for (int knowledge = 1; knowledge <= 3; ++knowledge) {
        for (const bool stopped : {false, true}) {
            std::atomic<bool> stop{stopped};
            const std::vector<std::string> hops = game.think({1, knowledge, {}}, stop, nullptr);
            ASSERT_EQ(hops.size(), 1U) << "level " << knowledge;
            CheckersGame copy = game;
            std::string error;
            EXPECT_TRUE(copy.play_move(hops[0], error)) << hops[0] << ": " << error;
        }
    }
}

// Two kings against one king sheltering in its double corner: the engine,
// playing both sides, must take the lone king within the 40-move limit. It
// plays with its endgame database, which a slow (sanitizer) build may still
// be reading when the game starts, so the test waits for it first.
TEST(CheckersSearch, TwoKingsBeatOneKing) {
    ASSERT_NE(endgame_database(true), nullptr);
    CheckersGame game = game_at("8/k7/8/8/8/8/8/K1K5 w");
    for (int ply = 0; ply < 80 && !game.game_end().over; ++ply) {
        const std::vector<std::string> hops = think(game, {1, 3, {}});
        ASSERT_FALSE(hops.empty());
        for (const std::string& hop : hops) {
            std::string error;
            ASSERT_TRUE(game.play_move(hop, error)) << hop << ": " << error;
        }
    }
    EXPECT_EQ(game.game_end().status_line, "Black wins: White has no moves");
}

TEST(CheckersTranspositionTable, WinScoresTravelBetweenPlies) {
    struct Case {
        int score;
        int stored_at_ply;
        int stored;
        int read_at_ply;
        int read;
    };
    const std::vector<Case> cases = {
        {WIN - 5, 3, WIN - 2, 7, WIN - 9},     // a win 2 plies from the stored position
        {-WIN + 8, 4, -WIN + 4, 4, -WIN + 8},  // a loss comes back unchanged at the same ply
        {-WIN + 8, 4, -WIN + 4, 1, -WIN + 5},  // and nearer to the root
        {123, 9, 123, 30, 123},                // an ordinary score is kept as it is
        {-WIN_IN_MAX_PLY + 1, 2, -WIN_IN_MAX_PLY + 1, 5, -WIN_IN_MAX_PLY + 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(score_to_tt(c.score, c.stored_at_ply), c.stored) << c.score;
        EXPECT_EQ(score_from_tt(c.stored, c.read_at_ply), c.read) << c.score;
    }
}

// The shot of FindsAWinningShot leaves Black without a piece after three
// plies; every depth that sees it must report the same win in two moves.
TEST(CheckersSearch, AWinIsReportedAtTheSameDistanceAtEveryDepth) {
    CheckersGame game = game_at("8/8/8/4p1p1/8/4P1P1/5P2/6P1 w");
    std::atomic<bool> stop{false};
    std::vector<int> wins;
    (void)game.think(FULL_STRENGTH, stop, [&](const SearchInfo& info) {
        if (info.score && info.score->unit == search_info::Score::Unit::MATE) wins.push_back(info.score->value);
    });
    ASSERT_FALSE(wins.empty());
    for (const int win : wins) {
        EXPECT_EQ(win, 2);
    }
}

}  // namespace
}  // namespace tornval::checkers
