#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "chess/network.h"
#include "chess/position.h"

// Training the chess network (tornval/chess/network.h) on positions of
// self-play games, each labelled by a blend of its game's result and its
// search's score, with the weights as real numbers; the engine's integer
// weights are rounded from them.
namespace network_training {

// A position as the network sees it, and the win expectancy it is trained towards.
struct TrainingPosition {
    // (piece << 6) | square for each man on the board.
    std::array<std::uint16_t, 32> men{};
    std::uint8_t count = 0;
    bool white_to_move = true;
    // Whether white and black see the board mirrored (network.h).
    std::array<bool, 2> mirrored{};
    // For the side to move, between 0 and 1.
    float target = 0.5f;
};

// The position of pos with the label target for white.
[[nodiscard]] TrainingPosition training_position(const tornval::chess::Position& pos, double white_target);

// A line "RESULT SCORE FEN" of selfplay_positions --scores: RESULT 1, 0.5 or
// 0 and SCORE the search's score in centipawns, both for white. The target is
// result_weight times the result plus the rest times the score's win
// expectancy 1 / (1 + 10^(-SCORE / 400)); nothing when the line is no such
// position.
[[nodiscard]] std::optional<TrainingPosition> parse_training_line(std::string_view line, double result_weight);

// The positions trained on and those held back to see whether the training
// carries over: every tenth game (after a "# game" line) is held back.
struct TrainingData {
    std::vector<TrainingPosition> training;
    std::vector<TrainingPosition> held_back;
    std::size_t skipped = 0;  // lines that were no position
};

// Reads one file's lines into data, counting its games on from games.
void read_training_data(std::istream& lines, double result_weight, TrainingData& data, std::size_t& games);

// The network's weights as real numbers, all in one array: the hidden
// weights input by input, the hidden biases, the output weights bucket by
// bucket (the side to move's units, then the other side's) and the output
// biases.
class FloatNetwork {
public:
    static constexpr std::size_t HIDDEN_WEIGHTS = 0;
    static constexpr std::size_t HIDDEN_BIASES =
        HIDDEN_WEIGHTS + std::size_t(tornval::chess::NETWORK_INPUTS) * tornval::chess::NETWORK_HIDDEN;
    static constexpr std::size_t OUTPUT_WEIGHTS = HIDDEN_BIASES + tornval::chess::NETWORK_HIDDEN;
    static constexpr std::size_t OUTPUT_BIASES =
        OUTPUT_WEIGHTS + std::size_t(tornval::chess::OUTPUT_BUCKETS) * 2 * tornval::chess::NETWORK_HIDDEN;
    static constexpr std::size_t SIZE = OUTPUT_BIASES + tornval::chess::OUTPUT_BUCKETS;

    // Weights drawn at random, each layer's within the usual bound for its number of inputs.
    explicit FloatNetwork(std::uint64_t seed);

    [[nodiscard]] std::vector<float>& parameters() { return parameters_; }
    [[nodiscard]] const std::vector<float>& parameters() const { return parameters_; }

    // The network's output for the side to move (the score over EVALUATION_SCALE).
    [[nodiscard]] double output(const TrainingPosition& position) const;
    // The squared error between the win expectancy of the output and the
    // position's target; adds its gradient by every parameter to gradient
    // (SIZE long).
    double add_gradient(const TrainingPosition& position, std::vector<float>& gradient) const;
    // Keeps every weight the engine stores in 16 bits within WEIGHT_LIMIT.
    void clip();
    // The integer weights the engine computes with.
    [[nodiscard]] std::unique_ptr<tornval::chess::NetworkWeights> quantised() const;

private:
    std::vector<float> parameters_;
};

// The mean squared error of the network over positions, computed on threads.
[[nodiscard]] double mean_loss(const FloatNetwork& network, const std::vector<TrainingPosition>& positions,
                               int threads);

// Settings of a training run.
struct TrainingSettings {
    int epochs = 20;
    std::size_t batch = 16384;
    // Adam's step at the start; it falls along a cosine to a hundredth by the last epoch.
    double learning_rate = 0.001;
    int threads = 1;
    std::uint64_t seed = 1;
};

// One epoch of Adam steps over the positions in a random order, at rate;
// returns the mean loss of the batches.
class Trainer {
public:
    Trainer(FloatNetwork& network, const TrainingSettings& settings);
    double epoch(std::vector<TrainingPosition>& positions, double rate);

private:
    FloatNetwork& network_;
    TrainingSettings settings_;
    std::mt19937_64 random_;
    std::vector<float> first_moments_;
    std::vector<float> second_moments_;
    std::vector<std::vector<float>> gradients_;  // one per thread
    std::int64_t steps_ = 0;
};

// The learning rate of epoch (0 first) of epochs: a cosine from rate down to rate / 100.
[[nodiscard]] double rate_of_epoch(double rate, int epoch, int epochs);

}  // namespace network_training
