#include <gtest/gtest.h>

#include <random>

#include "checkers/evaluate.h"
#include "checkers/evaluation_terms.h"
#include "checkers/position_text.h"
#include "checkers_random_board.h"

namespace tornval::checkers {
namespace {

// The board turned half round with the sides swapped: the same position
// for the other side.
Board mirrored(const Board& board) {
    using evaluation_detail::turned;
    Board other;
    other.men[WHITE] = turned(board.men[BLACK]);
    other.men[BLACK] = turned(board.men[WHITE]);
    other.kings[WHITE] = turned(board.kings[BLACK]);
    other.kings[BLACK] = turned(board.kings[WHITE]);
    other.side = board.side ^ 1;
    other.refresh_key();
    return other;
}

TEST(CheckersEvaluation, BothSidesAreJudgedAlike) {
    std::mt19937 random(3);
    for (int trial = 0; trial < 2000; ++trial) {
        const Board board = random_board(random, 10);
        for (const Knowledge knowledge : {Knowledge::BASIC, Knowledge::FULL}) {
            EXPECT_EQ(evaluate(board, knowledge), evaluate(mirrored(board), knowledge)) << format_position(board);
        }
    }
    // At the start everything but the turn is even.
    EXPECT_EQ(evaluate(Board::start(), Knowledge::FULL), TUNED_WEIGHTS.opening[TERM_TURN]);
}

// A man with nothing ahead of it is a runaway; one opponent in its path or
// beside it stops that.
TEST(CheckersEvaluation, RunawayMenAreThoseNothingCanStop) {
    const auto runaways = [](const std::string& text) {
        std::string error;
        const std::optional<Board> board = parse_position(text, error);
        EXPECT_TRUE(board) << text << ": " << error;
        if (!board) {
            return -1;
        }
        int count = 0;
        for_each_term(*board, [&](Term term, int value) {
            if (term >= TERM_RUNAWAY_1 && term <= TERM_RUNAWAY_6) {
                count += value < 0 ? -value : value;
            }
        });
        return count;
    };
    EXPECT_EQ(runaways("8/8/8/8/8/2P5/8/8 w"), 1);
    EXPECT_EQ(runaways("8/8/8/8/8/2P5/8/8 b"), 1);
    EXPECT_EQ(runaways("8/8/7p/8/8/P7/8/8 w"), 2) << "a3 and h6 run on files far apart";
    EXPECT_EQ(runaways("8/2p5/8/8/8/2P5/8/8 w"), 0) << "c7 stands in c3's path, c3 in c7's";
}

}  // namespace
}  // namespace tornval::checkers
