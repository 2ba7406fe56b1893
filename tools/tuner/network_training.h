#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "chess/network.h"
#include "chess/position.h"
#include "packed_positions.h"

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

// The win expectancy for white that a position is trained towards:
// result_weight times the game's result plus the rest times the score's win
// expectancy 1 / (1 + 10^(-SCORE / 400)), both for white.
[[nodiscard]] double white_target(int white_result_halves, int white_score, double result_weight);

// A line "RESULT SCORE FEN" of selfplay_positions --scores (parse_scored_line)
// with its target; nothing when the line is no such position.
[[nodiscard]] std::optional<TrainingPosition> parse_training_line(std::string_view line, double result_weight);

// The position of a packed record with its target; the same as
// parse_training_line gives for the line the record was packed from.
[[nodiscard]] TrainingPosition unpack(const PackedRecord& record, double result_weight);

// The positions of text files held in memory whole, those trained on and
// those held back to see whether the training carries over: every tenth
// game (after a "# game" line) is held back. The trainer reads packed files
// (training_run.h); this is how it read the text, which they are checked
// against.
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

// Fills position with the i-th position of a batch.
using PositionAt = std::function<void(std::size_t i, TrainingPosition& position)>;

// The sum of the squared errors of the network over count positions, computed on threads.
[[nodiscard]] double loss_sum(const FloatNetwork& network, std::size_t count, const PositionAt& position_at,
                              int threads);
// The mean squared error of the network over positions, computed on threads.
[[nodiscard]] double mean_loss(const FloatNetwork& network, const std::vector<TrainingPosition>& positions,
                               int threads);

// How the share of the game's result in the targets goes from its first
// epoch's value to its last's.
enum class Schedule : std::uint8_t { LINEAR, COSINE };

// Settings of a training run.
struct TrainingSettings {
    int epochs = 20;
    std::size_t batch = 16384;
    // Adam's step at the start; it falls along a cosine to a hundredth by the last epoch.
    double learning_rate = 0.001;
    int threads = 1;
    std::uint64_t seed = 1;
    // The share of the result in the targets at the first epoch and the last.
    double result_weight_start = 0.3;
    double result_weight_end = 0.3;
    Schedule schedule = Schedule::LINEAR;
    // Positions held in memory and shuffled at once (TrainingStream).
    std::size_t buffer = std::size_t(1) << 24;
};

// The share of the result in the targets of epoch (0 first) of settings.epochs.
[[nodiscard]] double result_weight_of_epoch(const TrainingSettings& settings, int epoch);

// Adam steps on batches of positions, on threads.
class Trainer {
public:
    Trainer(FloatNetwork& network, const TrainingSettings& settings);
    // One epoch of steps over the positions in a random order (shuffled in
    // place, from the order the last epoch left), at rate; returns the mean
    // loss of the batches.
    double epoch(std::vector<TrainingPosition>& positions, double rate);
    // One step on the count positions of a batch; returns the sum of their losses.
    double step(std::size_t count, const PositionAt& position_at, double rate);

    // What a checkpoint keeps of the trainer besides the network.
    [[nodiscard]] std::mt19937_64& random() { return random_; }
    [[nodiscard]] std::vector<float>& first_moments() { return first_moments_; }
    [[nodiscard]] std::vector<float>& second_moments() { return second_moments_; }
    [[nodiscard]] std::int64_t& steps() { return steps_; }
    [[nodiscard]] const std::vector<float>& first_moments() const { return first_moments_; }
    [[nodiscard]] const std::vector<float>& second_moments() const { return second_moments_; }
    [[nodiscard]] std::int64_t steps() const { return steps_; }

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
