/*
 * Checks how a table of search errors adjusts an evaluation, by feeding it made-up results and
 * reading the correction back. An update passes a position, a depth, the evaluation and the value
 * found; a reading adds what was learned to the evaluation given. Each test builds its histories
 * on the heap and starts them empty.
 */
#include <gtest/gtest.h>

#include <memory>

#include "chess/correction_history.h"
#include "chess_test_position.h"

namespace tornval::chess {
namespace {

// The start with a knight out: the same pawns as the start.
const std::string KNIGHT_OUT = "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R w KQkq - 0 1";
const std::string BLACK_TO_MOVE = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1";

TEST(CorrectionHistory, LearnsTheErrorOfTheSamePawnsForTheSameSideOnly) {
    const auto history = std::make_unique<CorrectionHistory>();
    const Position start = position_of(START);
    EXPECT_EQ(history->corrected(start, 30), 30) << "nothing learned, nothing corrected";

    // The error is 90 - 30 = 60 each time, so the correction must close in on 60 without passing
    // it: 30 has to come back as 81 to 90.
    for (int i = 0; i < 200; ++i) history->update(start, 10, 30, 90);
    const int learned = history->corrected(start, 30);
    EXPECT_GT(learned, 80) << "the search kept finding 60 more";
    EXPECT_LE(learned, 90) << "never beyond what was found";
    // Asked with 0, the answer is the bare correction, so it must equal learned - 30.
    EXPECT_EQ(history->corrected(position_of(KNIGHT_OUT), 0), learned - 30) << "the pawns decide, not the pieces";
    EXPECT_EQ(history->corrected(position_of(BLACK_TO_MOVE), 30), 30) << "the other side to move learned nothing";
    EXPECT_EQ(history->corrected(position_of(AFTER_E4), 30), 30) << "other pawns learned nothing";

    history->clear();
    EXPECT_EQ(history->corrected(start, 30), 30);
}

TEST(CorrectionHistory, DeeperSearchesWeighMoreAndOneWildResultMovesLittle) {
    const Position start = position_of(START);
    const auto shallow = std::make_unique<CorrectionHistory>();
    const auto deep = std::make_unique<CorrectionHistory>();
    shallow->update(start, 1, 0, 100);
    deep->update(start, 12, 0, 100);
    EXPECT_LT(shallow->corrected(start, 0), deep->corrected(start, 0));

    const auto wild = std::make_unique<CorrectionHistory>();
    wild->update(start, 30, 0, 5000);
    EXPECT_GT(wild->corrected(start, 0), 0);
    EXPECT_LE(wild->corrected(start, 0), 10) << "an error is counted up to a bound, and by a small part";
}

}  // namespace
}  // namespace tornval::chess
