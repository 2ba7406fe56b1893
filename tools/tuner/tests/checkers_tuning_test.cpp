/*
 * Checks the checkers tuner from both ends: the arithmetic of loss, gradient and descent, and the
 * reader that fills a training set from a text file. The arithmetic tests share a small set of
 * parsed positions, turn the engine's weights into a flat vector and pass both to the tuner with a
 * scale. Slopes are compared with differences of the loss, and the set's own evaluation with the
 * engine's. The reader test writes a file of its own and follows each line into one of the counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "checkers/position_text.h"
#include "checkers_tuning.h"

namespace checkers_tuning {
namespace {

using namespace tornval::checkers;

// A few positions of different phases, each with a result: enough to give
// every kind of term a value.
TrainingSet tiny_set() {
    TrainingSet set;
    const std::vector<std::pair<std::string, float>> positions = {
        {"1p1p1p1p/p1p1p1p1/1p1p1p1p/8/8/P1P1P1P1/1P1P1P1P/P1P1P1P1 w", 0.5F},
        {"1p1p1p1p/p1p3p1/3p1p1p/2p1p3/1P5P/P3P1P1/1P1P3P/P1P1P1P1 w", 1.0F},
        {"8/2K5/8/8/1p6/8/5P2/8 b", 1.0F},
        {"8/k7/8/4k3/8/2P5/8/K1K5 w", 0.0F},
        {"8/2p1p3/8/8/8/4K3/1P6/P1P5 b", 0.5F},
    };
    for (const auto& [text, result] : positions) {
        // A text that fails to parse is reported and left out, so later positions would move down
        // one index; tests that pick a position by index rely on all of them parsing.
        std::string error;
        const std::optional<Board> board = parse_position(text, error);
        EXPECT_TRUE(board) << text << ": " << error;
        if (board) {
            set.add(*board, result);
        }
    }
    return set;
}

TEST(CheckersTuning, GradientMatchesFiniteDifferences) {
    const TrainingSet set = tiny_set();
    const Weights weights = weights_of(TUNED_WEIGHTS);
    const double scale = 0.01;
    const Weights slope = tuner::gradient(set, weights, scale);
    ASSERT_EQ(slope.size(), weights.size());
    int nonzero = 0;
    for (std::size_t index = 0; index < weights.size(); ++index) {
        const double step = 1e-3;
        Weights up = weights;
        Weights down = weights;
        up[index] += step;
        down[index] -= step;
        const double numeric = (tuner::loss(set, up, scale) - tuner::loss(set, down, scale)) / (2 * step);
        // The allowance has a fixed part for slopes near zero and a relative part for the rest: a
        // slope of 0.001 may be off by about 1.1e-8.
        EXPECT_NEAR(slope[index], numeric, 1e-9 + 1e-5 * std::abs(numeric)) << "weight " << index;
        // The comparison counts as 0 or 1. Without this count, a set that left the weights
        // untouched would pass with zeros on both sides.
        nonzero += std::abs(numeric) > 1e-9;
    }
    EXPECT_GT(nonzero, static_cast<int>(weights.size()) / 2) << "the set must exercise most weights";
}

TEST(CheckersTuning, EvaluationIsTheEnginesBeforeRounding) {
    const TrainingSet set = tiny_set();
    // These are the first two positions of tiny_set in the same order, because evaluate finds a
    // position by its index in the set.
    const std::vector<std::string> texts = {
        "1p1p1p1p/p1p1p1p1/1p1p1p1p/8/8/P1P1P1P1/1P1P1P1P/P1P1P1P1 w",
        "1p1p1p1p/p1p3p1/3p1p1p/2p1p3/1P5P/P3P1P1/1P1P3P/P1P1P1P1 w",
    };
    for (std::size_t index = 0; index < texts.size(); ++index) {
        std::string error;
        const Board board = *parse_position(texts[index], error);
        EXPECT_NEAR(set.evaluate(index, weights_of(TUNED_WEIGHTS)), first_side_score(board, TUNED_WEIGHTS), 1.0);
    }
}

TEST(CheckersTuning, DescentLowersTheLossAndTheScaleIsAMinimum) {
    const TrainingSet set = tiny_set();
    // Material alone, so that the positional weights have something to learn.
    EvaluationWeights material;
    // Opening and ending get the same value, so a piece's worth does not depend on the phase.
    material.opening[TERM_MAN] = material.ending[TERM_MAN] = 100;
    material.opening[TERM_KING] = material.ending[TERM_KING] = 150;
    Weights weights = weights_of(material);
    const double scale = fit_scale(set, weights);
    const double fitted = tuner::loss(set, weights, scale);
    // A minimum must be no worse than its neighbours a fifth away on either side; the tiny margin
    // absorbs rounding.
    EXPECT_LE(fitted, tuner::loss(set, weights, scale * 1.2) + 1e-12);
    EXPECT_LE(fitted, tuner::loss(set, weights, scale / 1.2) + 1e-12);
    tuner::descend(set, weights, scale, {.epochs = 200, .learning_rate = 0.5, .first_free = 0}, nullptr);
    EXPECT_LT(tuner::loss(set, weights, scale), fitted * 0.9);
}

TEST(CheckersTrainingSet, KeepsOnlyQuietPositionsOutsideTheDatabase) {
    const std::string path = ::testing::TempDir() + "tune_positions.txt";
    {
        // The inner block closes the stream, so the whole file is written before the reader opens
        // it.
        std::ofstream file(path);
        file << "1 1p1p1p1p/p1p1p1p1/1p1p1p1p/8/8/P1P1P1P1/1P1P1P1P/P1P1P1P1 w\n"  // kept
             << "0.5 8/8/8/4p1p1/3P4/4P1P1/5P2/6P1 w\n"                            // a capture is due
             << "0 8/k7/8/8/8/8/8/K1K5 w\n"                                        // in the database
             << "2 8/8/8/8/8/8/8/8 w\n"                                            // no result
             << "garbage\n";
    }
    TrainingSet set;
    ReadCounts counts;
    std::string error;
    // Unreadable lines are counted and do not make the read fail; only then does the sum 1 + 1 + 1
    // + 2 = 5 account for every line.
    ASSERT_TRUE(read_positions(path, set, counts, error)) << error;
    EXPECT_EQ(counts.lines, 5u);
    EXPECT_EQ(counts.kept, 1u);
    EXPECT_EQ(counts.not_quiet, 1u);
    EXPECT_EQ(counts.in_database, 1u);
    EXPECT_EQ(counts.unreadable, 2u);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set.results[0], 1.0F);
    // The kept position has twelve men on each side.
    EXPECT_EQ(set.phases[0], 24);
    EXPECT_FALSE(read_positions(path + ".missing", set, counts, error));
}

}  // namespace
}  // namespace checkers_tuning
