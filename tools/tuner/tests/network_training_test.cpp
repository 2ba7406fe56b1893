/*
 * Checks the training of the chess network from text line to engine weights. Scored lines become
 * training positions with a target, the real-number network gives an error and its slopes for
 * each, and the trainer uses those to change the network in place. Clipping and then quantising
 * turn the result into the weights the engine evaluates with, whose scores must stay close to the
 * real-number ones. The two schedules, for the learning rate and for the share of the game's
 * result, are checked by their values at single epochs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "chess/network.h"
#include "network_training.h"

namespace network_training {
namespace {

namespace chess = tornval::chess;

// The positions have 32, 28 and 10 men, and both sides get to move, so the tests see full and
// nearly empty boards from either view.
const std::vector<std::string> FENS = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R b KQ - 1 8",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
};

TrainingPosition position_of(const std::string& fen, double white_target) {
    std::string error;
    const std::optional<chess::Position> pos = chess::Position::from_fen(fen, error);
    EXPECT_TRUE(pos.has_value()) << error;
    // A bad text fails the check above and falls back to a default position, so the test goes on
    // without reading an empty optional.
    return training_position(pos.value_or(chess::Position{}), white_target);
}

// The squared error of one position, as add_gradient counts it.
double error_of(const FloatNetwork& network, const TrainingPosition& position) {
    // add_gradient needs a buffer of full size to add its slopes to; here only the returned error
    // matters.
    std::vector<float> ignored(FloatNetwork::SIZE, 0.0f);
    return network.add_gradient(position, ignored);
}

TEST(NetworkTraining, TheGradientIsTheSlopeOfTheError) {
    FloatNetwork network(3);
    // Larger output weights than the first draw, so that every slope is well above rounding.
    for (std::size_t p = FloatNetwork::OUTPUT_WEIGHTS; p < FloatNetwork::SIZE; ++p) network.parameters()[p] *= 8;
    for (const std::string& fen : FENS) {
        const TrainingPosition position = position_of(fen, 0.9);
        // Starts from zero for every position, because slopes are added to what the buffer already
        // holds.
        std::vector<float> gradient(FloatNetwork::SIZE, 0.0f);
        (void)network.add_gradient(position, gradient);
        // A hidden weight of a man on the board, seen from either side, the
        // hidden biases, and the output layer of the position's bucket.
        const chess::Piece piece = chess::Piece(position.men[0] >> 6);
        // A man is packed as piece * 64 + square: 204 would be piece 3 on square 12.
        const chess::Square square = chess::Square(position.men[0] & 63);
        std::vector<std::size_t> checked;
        for (const chess::Colour side : {chess::WHITE, chess::BLACK}) {
            for (std::size_t unit : {0, 17, 101, 255}) {
                // Each man is a different feature for each side, and each side has its own
                // mirroring, so both views must be looked up separately.
                const int feature = chess::feature_index(side, position.mirrored[side], piece, square);
                // The hidden weights lie in rows, one for each feature, with NETWORK_HIDDEN
                // entries to a row.
                checked.push_back(FloatNetwork::HIDDEN_WEIGHTS + std::size_t(feature) * chess::NETWORK_HIDDEN + unit);
            }
        }
        for (std::size_t unit : {3, 200}) checked.push_back(FloatNetwork::HIDDEN_BIASES + unit);
        const std::size_t bucket = std::size_t(chess::output_bucket(position.count));
        for (std::size_t unit : {5, 300}) {
            // An output row holds weights for the hidden units of both sides, hence twice
            // NETWORK_HIDDEN entries for each bucket.
            checked.push_back(FloatNetwork::OUTPUT_WEIGHTS + bucket * 2 * chess::NETWORK_HIDDEN + unit);
        }
        checked.push_back(FloatNetwork::OUTPUT_BIASES + bucket);
        for (const std::size_t p : checked) {
            const float kept = network.parameters()[p];
            constexpr float STEP = 1e-3f;
            network.parameters()[p] = kept + STEP;
            const double above = error_of(network, position);
            network.parameters()[p] = kept - STEP;
            const double below = error_of(network, position);
            // Puts the saved value back rather than adding the step again, which could leave a
            // rounding error behind for the next parameter.
            network.parameters()[p] = kept;
            const double slope = (above - below) / (2 * double(STEP));
            // Single precision makes the differences rough, so 2% is allowed on top of a fixed
            // 0.001: a slope of 0.5 may be off by 0.011.
            EXPECT_NEAR(gradient[p], slope, 1e-3 + 0.02 * std::abs(slope)) << fen << " parameter " << p;
        }
        // A bucket the position does not use has no slope.
        const std::size_t other = (bucket + 1) % std::size_t(chess::OUTPUT_BUCKETS);
        // Exactly zero, not merely near it: nothing may have been added to an entry that began at
        // zero.
        EXPECT_EQ(gradient[FloatNetwork::OUTPUT_BIASES + other], 0.0f);
    }
}

TEST(NetworkTraining, TheEngineScoresAsTheRealNumberNetworkDoes) {
    FloatNetwork network(5);
    for (std::size_t p = FloatNetwork::OUTPUT_WEIGHTS; p < FloatNetwork::SIZE; ++p) network.parameters()[p] *= 8;
    // The factor of 8 can push weights past the limit. Clipping comes before quantising and before
    // the real-number output is taken, so that both sides of the comparison start from the same
    // weights.
    network.clip();
    const std::unique_ptr<chess::NetworkWeights> weights = network.quantised();
    for (const std::string& fen : FENS) {
        std::string error;
        const chess::Position pos = chess::Position::from_fen(fen, error).value();
        // The network's output is in its own unit; EVALUATION_SCALE turns it into the engine's.
        // The allowance of 3 below is for the rounding of the stored integers.
        const double expected = network.output(training_position(pos, 0.5)) * chess::EVALUATION_SCALE;
        EXPECT_NEAR(chess::network_evaluate(*weights, pos), expected, 3.0) << fen;
    }
}

TEST(NetworkTraining, ClippingKeepsTheWeightsInTheRangeTheEngineStores) {
    FloatNetwork network(1);
    network.parameters()[FloatNetwork::HIDDEN_WEIGHTS] = 5.0f;
    network.parameters()[FloatNetwork::OUTPUT_WEIGHTS] = -5.0f;
    network.parameters()[FloatNetwork::OUTPUT_BIASES] = 5.0f;
    network.clip();
    EXPECT_EQ(network.parameters()[FloatNetwork::HIDDEN_WEIGHTS], chess::WEIGHT_LIMIT);
    EXPECT_EQ(network.parameters()[FloatNetwork::OUTPUT_WEIGHTS], -chess::WEIGHT_LIMIT);
    // The output bias is stored in 32 bits and needs no limit.
    EXPECT_EQ(network.parameters()[FloatNetwork::OUTPUT_BIASES], 5.0f);
    std::string error;
    // Writing and reading back must give a network again; a null pointer means that the reader
    // refused the bytes.
    EXPECT_NE(chess::read_network(chess::write_network(*network.quantised()), error), nullptr) << error;
}

TEST(NetworkTraining, ReadsScoredLinesAndRefusesOthers) {
    const std::string fen = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";
    struct Case {
        std::string line;
        std::optional<double> target;  // for the side to move (black here)
    };
    // A line is result, score, position, the first two from White's view. With a share of 0.3 for
    // the result, 0.5 and 400 give 0.3 * 0.5 + 0.7 * 0.909, about 0.786 for White and so 0.214 for
    // Black to move. A result must be 0, 0.5 or 1: 0.7 is refused, as are scores that are no
    // number or far too large.
    const std::vector<Case> cases = {
        {"1 0 " + fen, 1 - (0.3 * 1 + 0.7 * 0.5)},
        {"0 0 " + fen, 1 - (0.7 * 0.5)},
        {"0.5 400 " + fen, 1 - (0.3 * 0.5 + 0.7 * (1 / 1.1))},
        {"0.5 -400 " + fen, 1 - (0.3 * 0.5 + 0.7 * (1 - 1 / 1.1))},
        {"0.5 " + fen, std::nullopt},
        {"0.7 0 " + fen, std::nullopt},
        {"x 0 " + fen, std::nullopt},
        {"1 12a " + fen, std::nullopt},
        {"1 99999 " + fen, std::nullopt},
        {"1 0 not a position", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<TrainingPosition> read = parse_training_line(c.line, 0.3);
        // Stops the test on a mismatch, since the target is read below only on the strength of
        // this agreement.
        ASSERT_EQ(read.has_value(), c.target.has_value()) << c.line;
        if (read) {
            EXPECT_NEAR(read->target, *c.target, 1e-6) << c.line;
            EXPECT_FALSE(read->white_to_move);
            EXPECT_EQ(read->count, 32);
        }
    }
}

TEST(NetworkTraining, HoldsBackEveryTenthGame) {
    std::ostringstream text;
    const std::string line = "1 35 rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1\n";
    for (int game = 1; game <= 20; ++game) {
        text << "# game 1-" << game << "\n" << line << line << "garbage\n";
    }
    std::istringstream lines(text.str());
    TrainingData data;
    std::size_t games = 0;
    read_training_data(lines, 0.3, data, games);
    EXPECT_EQ(games, 20u);
    // Each game brings two good lines and one bad. Games 9 and 19 are held back, which leaves 18 *
    // 2 = 36 lines to train on and 2 * 2 = 4 held back; the 20 bad lines are counted as skipped.
    EXPECT_EQ(data.training.size(), 36u);
    EXPECT_EQ(data.held_back.size(), 4u);
    EXPECT_EQ(data.skipped, 20u);
}

TEST(NetworkTraining, TrainingLowersTheLossOfThePositionsTrainedOn) {
    std::vector<TrainingPosition> positions;
    for (const std::string& fen : FENS) positions.push_back(position_of(fen, 0.2));
    positions.push_back(position_of("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0.5));
    FloatNetwork network(2);
    TrainingSettings settings;
    // Four positions in batches of two, so an epoch takes more than one step.
    settings.batch = 2;
    settings.threads = 2;
    Trainer trainer(network, settings);
    // Must be measured before the first epoch, because the trainer works on this very network.
    const double before = mean_loss(network, positions, 2);
    for (int epoch = 0; epoch < 50; ++epoch) (void)trainer.epoch(positions, 0.001);
    EXPECT_LT(mean_loss(network, positions, 2), before / 10);
}

TEST(NetworkTraining, TheRateFallsAlongACosineToAHundredth) {
    EXPECT_DOUBLE_EQ(rate_of_epoch(0.001, 0, 10), 0.001);
    // Epochs count from 0, so epoch 9 is the last of 10 and has the full fall behind it: 0.001 /
    // 100.
    EXPECT_NEAR(rate_of_epoch(0.001, 9, 10), 0.00001, 1e-12);
    EXPECT_GT(rate_of_epoch(0.001, 3, 10), rate_of_epoch(0.001, 4, 10));
}

TEST(NetworkTraining, TheResultsShareGoesFromItsFirstValueToItsLast) {
    TrainingSettings settings;
    settings.epochs = 5;
    settings.result_weight_start = 0.2;
    settings.result_weight_end = 0.6;
    struct Case {
        Schedule schedule;
        int epoch;
        double weight;
    };
    // Progress is epoch / (epochs - 1), so epoch 1 of 5 is a quarter of the way. The linear share
    // is then 0.2 + 0.4 * 0.25 = 0.3, and the cosine one 0.2 + 0.4 * (1 - cos 45°) / 2, about
    // 0.259.
    const std::vector<Case> cases = {
        {Schedule::LINEAR, 0, 0.2},
        {Schedule::LINEAR, 1, 0.3},
        {Schedule::LINEAR, 2, 0.4},
        {Schedule::LINEAR, 4, 0.6},
        {Schedule::COSINE, 0, 0.2},
        {Schedule::COSINE, 2, 0.4},
        {Schedule::COSINE, 1, 0.2 + 0.4 * (1 - std::sqrt(0.5)) / 2},
        {Schedule::COSINE, 4, 0.6},
    };
    for (const Case& c : cases) {
        settings.schedule = c.schedule;
        EXPECT_NEAR(result_weight_of_epoch(settings, c.epoch), c.weight, 1e-12) << c.epoch;
    }
    // A share that stays put is the same number at every epoch, as a fixed one was.
    settings.result_weight_end = settings.result_weight_start = 0.3;
    for (int epoch = 0; epoch < 5; ++epoch) EXPECT_EQ(result_weight_of_epoch(settings, epoch), 0.3);
    // With a single epoch there is no distance between first and last, and epochs - 1 is zero; the
    // share must still be a usable number.
    settings.epochs = 1;
    EXPECT_EQ(result_weight_of_epoch(settings, 0), 0.3);
}

}  // namespace
}  // namespace network_training
