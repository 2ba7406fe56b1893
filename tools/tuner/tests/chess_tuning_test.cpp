/*
 * Checks the chess tuner against the engine it tunes: labelled lines become positions, a data set
 * records them, and the set must reproduce the engine's evaluation from a flat vector of weights.
 * On top of that come the gradient, the fitted scale and descent, which may hold the first part of
 * the vector fixed. The remaining tests cover what gets into a data set at all: the format of
 * labels, the blending of result and score, quietness, and endings that are refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "chess/evaluate.h"
#include "chess_tuning.h"

namespace chess_tuning {
namespace {

namespace chess = tornval::chess;

// Positions from every stage of a game, with the result that labels them.
const std::vector<std::string> LABELLED = {
    "1 rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1",
    "0.5 r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9",
    "0 r2q1rk1/1b2bppp/p1n1pn2/1p6/3P4/P1NB1N2/1P2QPPP/R1B2RK1 w - - 1 13",
    "1 6k1/5ppp/8/3P4/8/8/5PPP/3R2K1 w - - 0 30",
    "0.5 8/5pk1/6p1/8/3b4/1B4P1/5PK1/8 b - - 0 45",
    "0 2r3k1/5pp1/7p/8/1P6/P5P1/5PKP/3R4 b - - 0 33",
    "1 8/5p2/3k4/8/2P1P3/2K5/8/8 w - - 0 60",
    "0.5 4k3/8/8/8/8/8/3PP3/3RK2r w - - 0 40",
};

// Runs each line through the parser and then the data set, which may refuse a legal position.
// Either failure is reported under the line's text, and the remaining lines are still added.
Dataset dataset_of(const std::vector<std::string>& lines) {
    Dataset data;
    for (const std::string& line : lines) {
        const std::optional<LabelledPosition> labelled = parse_labelled_line(line);
        EXPECT_TRUE(labelled.has_value()) << line;
        if (labelled) {
            EXPECT_TRUE(data.add(labelled->position, labelled->result)) << line;
        }
    }
    return data;
}

TEST(ChessTuning, TheTraceRebuildsTheEnginesEvaluationForAnyWeights) {
    // The seed is fixed, so a failure with the shaken weights comes back on the next run.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> change(-40, 40);
    chess::EvaluationWeights shaken = chess::TUNED_WEIGHTS;
    for (chess::Score& score : shaken) {
        score.mg += change(random);
        score.eg += change(random);
    }
    for (const std::string& line : LABELLED) {
        const std::optional<LabelledPosition> labelled = parse_labelled_line(line);
        ASSERT_TRUE(labelled.has_value()) << line;
        // A set of one position, so that index 0 below is this line's position.
        Dataset one;
        ASSERT_TRUE(one.add(labelled->position, labelled->result));
        for (const chess::EvaluationWeights* weights :
             std::vector<const chess::EvaluationWeights*>{&chess::TUNED_WEIGHTS, &shaken}) {
            // The engine is run twice, with the weights under test and with the tuned ones, to
            // compare the scale each run reports. For the tuned weights the two runs are the same,
            // so only the shaken weights can be skipped.
            chess::EvaluationTerms terms;
            const int engine = chess::evaluate_with_terms(labelled->position, *weights, terms);
            chess::EvaluationTerms tuned_terms;
            (void)chess::evaluate_with_terms(labelled->position, chess::TUNED_WEIGHTS, tuned_terms);
            if (terms.scale != tuned_terms.scale) continue;  // the data set keeps the tuned weights' scale
            // The set sums real numbers while the engine returns an integer, hence the allowance
            // of 1.5.
            EXPECT_NEAR(one.evaluate(0, weights_of(*weights)), engine, 1.5) << line;
        }
    }
    const chess::Position start;
    const int white_view = chess::evaluate(start);
    chess::EvaluationTerms terms;
    // evaluate takes no weights, so equality here ties its default to TUNED_WEIGHTS, the set the
    // tuner starts from.
    EXPECT_EQ(chess::evaluate_with_terms(start, chess::TUNED_WEIGHTS, terms), white_view)
        << "the engine plays with the default weights";
}

TEST(ChessTuning, TheGradientMatchesFiniteDifferencesOfTheLoss) {
    const Dataset data = dataset_of(LABELLED);
    const Weights weights = weights_of(chess::TUNED_WEIGHTS);
    const double scale = scale_of_k(1.2);
    const std::vector<double> gradient = tuner::gradient(data, weights, scale);
    int checked = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const double step = 0.5;
        Weights up = weights;
        Weights down = weights;
        up[i] += step;
        down[i] -= step;
        const double numeric = (tuner::loss(data, up, scale) - tuner::loss(data, down, scale)) / (2 * step);
        // Each weight fills two neighbouring entries of the vector, one for each half of a score,
        // so entry 7 is reported as weight 3.
        EXPECT_NEAR(gradient[i], numeric, 1e-7 + 1e-3 * std::abs(numeric)) << "weight " << i / 2;
        checked += gradient[i] != 0 ? 1 : 0;
    }
    // Guards against an empty success: a gradient of zeros would agree with a loss that depends on
    // no weight.
    EXPECT_GT(checked, 50) << "the data set touches many weights";
}

TEST(ChessTuning, TuningLowersTheLossAndKeepsTheMaterial) {
    const Dataset data = dataset_of(LABELLED);
    Weights weights = weights_of(chess::TUNED_WEIGHTS);
    // The scale is fitted once, before descent, and then kept. The losses before and after are
    // comparable only because both use it.
    const double scale = scale_of_k(fit_k(data, weights));
    const double before = tuner::loss(data, weights, scale);
    tuner::DescentSettings settings;
    settings.epochs = 50;
    // Entries below first_free stay as they are; descent changes only those from there on.
    settings.first_free = MATERIAL_END;
    tuner::descend(data, weights, scale, settings, nullptr);
    EXPECT_LT(tuner::loss(data, weights, scale), before);
    const Weights start = weights_of(chess::TUNED_WEIGHTS);
    // Five material weights with two entries each: the first ten numbers must come out bit for bit
    // as they went in.
    for (std::size_t i = 0; i < 2 * 5; ++i) {
        EXPECT_EQ(weights[i], start[i]) << "material weight " << i / 2;
    }
}

TEST(ChessTuning, TuningFromAGroupHoldsEveryWeightBeforeIt) {
    EXPECT_EQ(first_weight_of_group("MATERIAL"), 0U);
    // The lookup answers with an index into the flat vector, which is twice the weight's number in
    // the engine's list.
    EXPECT_EQ(first_weight_of_group("THREAT_BY_PAWN"), 2 * std::size_t(chess::weight::THREAT_BY_PAWN));
    EXPECT_EQ(first_weight_of_group("NO_SUCH_GROUP"), std::nullopt);

    const Dataset data = dataset_of(LABELLED);
    Weights weights = weights_of(chess::TUNED_WEIGHTS);
    const double scale = scale_of_k(fit_k(data, weights));
    tuner::DescentSettings settings;
    settings.epochs = 50;
    // The lookup is empty for an unknown name, so this needs KING_DANGER to be a group the tuner
    // knows.
    settings.first_free = *first_weight_of_group("KING_DANGER");
    tuner::descend(data, weights, scale, settings, nullptr);
    const Weights start = weights_of(chess::TUNED_WEIGHTS);
    std::size_t moved = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (i < settings.first_free) {
            EXPECT_EQ(weights[i], start[i]) << "held weight " << i / 2;
        } else {
            moved += weights[i] != start[i] ? 1 : 0;
        }
    }
    // At least one free weight must move, or the checks on the held ones would also pass for a
    // descent that did nothing.
    EXPECT_GT(moved, 0U);
}

TEST(ChessTuning, LabelledLinesNeedALabelFromZeroToOneAndALegalPosition) {
    for (const auto& [label, value] : std::vector<std::pair<std::string, double>>{
             {"0.5", 0.5}, {"1.0", 1.0}, {"1", 1.0}, {"0", 0.0}, {"0.7312", 0.7312}}) {
        const std::optional<LabelledPosition> labelled =
            parse_labelled_line(label + " 8/8/3k4/8/2P5/2K5/8/8 w - - 0 60");
        ASSERT_TRUE(labelled.has_value()) << label;
        EXPECT_DOUBLE_EQ(labelled->result, value) << label;
    }
    // Each line breaks one rule: no position, a label outside 0 to 1, trailing letters, or a board
    // without kings. 1e-3 lies within the range and is still refused, so a label must be written
    // as a plain decimal.
    for (const std::string bad : {"", "1", "2 8/8/3k4/8/2P5/2K5/8/8 w - - 0 60",
                                  "-0.1 8/8/3k4/8/2P5/2K5/8/8 w - - 0 60", "0.5x 8/8/3k4/8/2P5/2K5/8/8 w - - 0 60",
                                  "nan 8/8/3k4/8/2P5/2K5/8/8 w - - 0 60", "1e-3 8/8/3k4/8/2P5/2K5/8/8 w - - 0 60",
                                  "0 8/8/8/8/8/8/8/8 w - - 0 1", "white 8/8/3k4/8/2P5/2K5/8/8 w - - 0 60"}) {
        EXPECT_FALSE(parse_labelled_line(bad).has_value()) << bad;
    }
}

TEST(ChessTuning, BlendedLabelsWeighTheResultAgainstTheScore) {
    EXPECT_DOUBLE_EQ(blended_label(1, -300, 1.0, 1.0), 1.0) << "the result alone";
    EXPECT_DOUBLE_EQ(blended_label(1, 0, 1.0, 0.0), 0.5) << "the score alone: level";
    // The score becomes an expected result by 1 / (1 + 10^(-score / 400)) when the third argument
    // is 1: for 400 that is 1 / (1 + 0.1), about 0.909, and for -400 the remaining 0.091.
    EXPECT_NEAR(blended_label(0, 400, 1.0, 0.0), 1 / 1.1, 1e-12) << "400 centipawns: ten to one";
    EXPECT_NEAR(blended_label(0, -400, 1.0, 0.0), 0.1 / 1.1, 1e-12);
    // The last argument is the share of the result: 0.5 * 0 + 0.5 * 0.5 = 0.25. In the mate case
    // below it is 0.5 * 0.5 + 0.5 * 1 = 0.75.
    EXPECT_NEAR(blended_label(0, 0, 1.0, 0.5), 0.25, 1e-12) << "a lost game from a level position";
    EXPECT_NEAR(blended_label(0.5, 31990, 1.0, 0.5), 0.75, 1e-9) << "a mate score counts as a win";
}

TEST(ChessTuning, PositionsWithAWinningCaptureOrACheckAreNotQuiet) {
    // The parsed position is used without a check, so every text given to this helper must be a
    // legal position.
    const auto quiet = [](const std::string& fen) {
        std::string error;
        return is_quiet(*chess::Position::from_fen(fen, error));
    };
    EXPECT_TRUE(quiet(std::string(chess::START_FEN)));
    EXPECT_TRUE(quiet("rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2")) << "an even trade";
    // The bishop on c1 has an open diagonal to the queen on g5.
    EXPECT_FALSE(quiet("rnb1kbnr/pppp1ppp/8/4p1q1/3P4/2N5/PPP1PPPP/R1BQKBNR w KQkq - 0 3")) << "a hanging queen";
    EXPECT_FALSE(quiet("4k3/8/8/8/8/8/8/4K2r w - - 0 1")) << "in check";
    EXPECT_FALSE(quiet("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1")) << "a promotion";
}

TEST(ChessTuning, EndingsTheKnowledgeDecidesAreLeftOut) {
    Dataset data;
    // King and pawn against king, and king and rook against king. The first also serves as a valid
    // labelled line above, so it is the data set that refuses it, not the parser.
    for (const std::string fen : {"8/8/3k4/8/2P5/2K5/8/8 w - - 0 60", "8/8/3k4/8/8/2K5/8/7R w - - 0 60"}) {
        std::string error;
        EXPECT_FALSE(data.add(*chess::Position::from_fen(fen, error), 1.0)) << fen;
    }
    EXPECT_EQ(data.size(), 0u);
}

}  // namespace
}  // namespace chess_tuning
