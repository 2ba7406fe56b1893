/*
 * Trains the network in floating point. Positions come from a board, a text line or a packed
 * record and are reduced to a list of men with a target for the side to move. A forward pass
 * leaves its hidden units for the backward pass, which adds slopes to a gradient array laid out
 * like the parameters. Trainer gives each thread its own gradient array, sums them, takes an Adam
 * step and then clips the weights, in that order. The offsets in FloatNetwork tie all of this
 * together, so a change of layout must reach the passes, the random start, clipping and rounding
 * alike.
 */
#include "network_training.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <thread>

#include "chess_tuning.h"
#include "common/cpu_clones.h"
#include "held_back_games.h"

namespace network_training {

namespace chess = tornval::chess;

namespace {

constexpr int H = chess::NETWORK_HIDDEN;
// Differentiating a power of ten brings down this factor; backward needs it for the slope of
// win_expectancy.
constexpr double LN10 = std::numbers::ln10;

using Units = std::array<float, H>;

// An output of 0 gives 0.5 and an output of 1 gives 1 / 1.1, about 0.909. Negating the output
// gives one minus the expectancy, which is why a target can be turned to the other side by
// subtracting it from 1.
double win_expectancy(double network_output) { return 1.0 / (1.0 + std::pow(10.0, -network_output)); }

// Undoes the packing of a man: the square fills the low six bits and the piece sits above them.
// Piece 5 on square 12 is stored as 332; 332 >> 6 is 5 and 332 & 63 is 12.
chess::Piece piece_of(std::uint16_t man) { return chess::Piece(man >> 6); }
chess::Square square_of(std::uint16_t man) { return chess::Square(man & 63); }

// The hidden units of position as side sees it, before clipping.
TORNVAL_VECTOR_CLONES void hidden_units(const float* parameters, const TrainingPosition& position, chess::Colour side,
                                        Units& units) {
    const float* biases = parameters + FloatNetwork::HIDDEN_BIASES;
    // Copying the biases in also overwrites whatever units held before.
    std::copy(biases, biases + H, units.begin());
    for (std::size_t m = 0; m < position.count; ++m) {
        const int feature =
            chess::feature_index(side, position.mirrored[side], piece_of(position.men[m]), square_of(position.men[m]));
        // An input is 1 for a man that is there and 0 otherwise, so multiplying by the weights
        // comes down to adding one row of H weights per man.
        const float* row = parameters + FloatNetwork::HIDDEN_WEIGHTS + std::size_t(feature) * H;
        for (int i = 0; i < H; ++i) units[std::size_t(i)] += row[i];
    }
}

float squared_clip(float unit) {
    const float clipped = std::clamp(unit, 0.0f, 1.0f);
    return clipped * clipped;
}

// What one position's forward pass leaves for its backward pass.
struct Forward {
    // Both sets are kept before clipping, because backward must know which units lay outside 0 to
    // 1.
    Units mover{};
    Units other{};
    std::size_t bucket = 0;
    double output = 0;
};

TORNVAL_VECTOR_CLONES void forward(const float* parameters, const TrainingPosition& position, Forward& pass) {
    const chess::Colour mover = position.white_to_move ? chess::WHITE : chess::BLACK;
    hidden_units(parameters, position, mover, pass.mover);
    // The same weights serve both views; only the feature indices differ. The mover's units meet
    // the first H output weights of the bucket and the other side's the second H, and backward
    // must keep that order.
    hidden_units(parameters, position, ~mover, pass.other);
    pass.bucket = std::size_t(chess::output_bucket(position.count));
    const float* weights = parameters + FloatNetwork::OUTPUT_WEIGHTS + pass.bucket * 2 * H;
    float sum = 0;
    for (int i = 0; i < H; ++i) {
        sum += weights[i] * squared_clip(pass.mover[std::size_t(i)]) +
               weights[H + i] * squared_clip(pass.other[std::size_t(i)]);
    }
    pass.output = double(sum) + parameters[FloatNetwork::OUTPUT_BIASES + pass.bucket];
}

// The slope of a squared clip by its unit.
float squared_clip_slope(float unit) { return unit > 0.0f && unit < 1.0f ? 2.0f * unit : 0.0f; }

// Expects the pass that forward left for the same parameters and position. Slopes are added to
// gradient, never assigned, so one array can gather a whole batch; the caller clears it.
TORNVAL_VECTOR_CLONES double backward(const float* parameters, const TrainingPosition& position, const Forward& pass,
                                      float* gradient) {
    const double expected = win_expectancy(pass.output);
    const double error = expected - double(position.target);
    // The chain rule through the squared error and the win expectancy, giving the slope of the
    // loss by the output. With output 0 and target 1 the error is -0.5 and the slope 2 * -0.5 *
    // 2.3026 * 0.25, about -0.576; being negative, it makes a descent step raise the output.
    const auto slope = float(2.0 * error * LN10 * expected * (1.0 - expected));
    const float* weights = parameters + FloatNetwork::OUTPUT_WEIGHTS + pass.bucket * 2 * H;
    float* weight_slopes = gradient + FloatNetwork::OUTPUT_WEIGHTS + pass.bucket * 2 * H;
    gradient[FloatNetwork::OUTPUT_BIASES + pass.bucket] += slope;
    Units mover_slopes{};
    Units other_slopes{};
    float* bias_slopes = gradient + FloatNetwork::HIDDEN_BIASES;
    for (int i = 0; i < H; ++i) {
        const auto u = std::size_t(i);
        weight_slopes[i] += slope * squared_clip(pass.mover[u]);
        weight_slopes[H + i] += slope * squared_clip(pass.other[u]);
        mover_slopes[u] = slope * weights[i] * squared_clip_slope(pass.mover[u]);
        other_slopes[u] = slope * weights[H + i] * squared_clip_slope(pass.other[u]);
        // Both views start from the same biases, so each bias collects the slopes of both.
        bias_slopes[i] += mover_slopes[u] + other_slopes[u];
    }
    const chess::Colour mover = position.white_to_move ? chess::WHITE : chess::BLACK;
    for (std::size_t m = 0; m < position.count; ++m) {
        const chess::Piece piece = piece_of(position.men[m]);
        const chess::Square square = square_of(position.men[m]);
        // Finds the row that hidden_units added for this man, now in the gradient. The feature
        // indices must be computed exactly as there, or slopes would land on weights that played
        // no part.
        const auto row_of = [&](chess::Colour side) {
            const int feature = chess::feature_index(side, position.mirrored[side], piece, square);
            return gradient + FloatNetwork::HIDDEN_WEIGHTS + std::size_t(feature) * H;
        };
        float* mover_row = row_of(mover);
        float* other_row = row_of(~mover);
        for (int i = 0; i < H; ++i) {
            mover_row[i] += mover_slopes[std::size_t(i)];
            other_row[i] += other_slopes[std::size_t(i)];
        }
    }
    return error * error;
}

// Runs work(thread, first, last) on threads over [0, count) in even slices.
void on_threads(std::size_t count, int threads, const std::function<void(int, std::size_t, std::size_t)>& work) {
    threads = std::max(1, threads);
    // Rounded up so that the slices cover everything: 10 items on 4 threads give slices of 3, 3, 3
    // and 1.
    const std::size_t slice = (count + std::size_t(threads) - 1) / std::size_t(threads);
    std::vector<std::thread> running;
    for (int t = 1; t < threads; ++t) {
        // Rounding up can carry a late slice past the end: 5 items on 4 threads have slices of 2,
        // so the last would start at 6 and is held to the empty range 5 to 5.
        const std::size_t first = std::min(count, std::size_t(t) * slice);
        running.emplace_back(work, t, first, std::min(count, first + slice));
    }
    work(0, 0, std::min(count, slice));
    // Callers pass lambdas that refer to their own locals, so no thread may outlive this call.
    for (std::thread& thread : running) thread.join();
}

}  // namespace

TrainingPosition training_position(const chess::Position& pos, double white_target) {
    TrainingPosition position;
    // Each round clears the lowest set bit, so the men are listed by ascending square, the order
    // unpack also produces.
    for (chess::Bitboard men = pos.occupied(); men != 0; men &= men - 1) {
        const chess::Square square = chess::lsb(men);
        position.men[position.count++] = std::uint16_t((pos.piece_on(square) << 6) | square);
    }
    position.white_to_move = pos.side_to_move() == chess::WHITE;
    for (const chess::Colour side : {chess::WHITE, chess::BLACK}) {
        position.mirrored[side] = chess::mirrored_view(pos.king_square(side));
    }
    // A white target of 0.7 becomes 0.3 when black is to move, matching the network's output,
    // which is also for the side to move.
    position.target = float(position.white_to_move ? white_target : 1.0 - white_target);
    return position;
}

double white_target(int white_result_halves, int white_score, double result_weight) {
    // Every position of every epoch asks for its score's win expectancy:
    // looked up, the same numbers as computed, without a power each time.
    constexpr int TABLE_SCORE = 20000;
    // Built once on first use, even if several threads arrive together, and only read afterwards.
    // Scores are shifted by TABLE_SCORE to index it, so -400 is found at 19600.
    static const std::vector<double> expectancies = [] {
        std::vector<double> table(2 * TABLE_SCORE + 1);
        for (int score = -TABLE_SCORE; score <= TABLE_SCORE; ++score) {
            table[std::size_t(score + TABLE_SCORE)] = win_expectancy(score / 400.0);
        }
        return table;
    }();
    const double expectancy = std::abs(white_score) <= TABLE_SCORE
                                  ? expectancies[std::size_t(white_score + TABLE_SCORE)]
                                  : win_expectancy(white_score / 400.0);
    // Halves of 2, a score of 400 and a weight of 0.3 give 0.3 * 1 + 0.7 * 0.909, about 0.936.
    return result_weight * (white_result_halves / 2.0) + (1 - result_weight) * expectancy;
}

std::optional<TrainingPosition> parse_training_line(std::string_view line, double result_weight) {
    const std::optional<ScoredPosition> scored = parse_scored_line(line);
    if (!scored) return std::nullopt;
    return training_position(scored->position,
                             white_target(scored->white_result_halves, scored->white_score, result_weight));
}

TrainingPosition unpack(const PackedRecord& record, double result_weight) {
    TrainingPosition position;
    std::uint64_t occupied = 0;
    // The occupied squares are the first eight bytes, lowest first, put together by shifts so that
    // the machine's own byte order doesn't matter.
    for (int i = 0; i < 8; ++i) occupied |= std::uint64_t(record[std::size_t(i)]) << (8 * i);
    std::array<chess::Square, 2> kings{chess::A1, chess::A1};
    for (; occupied != 0; occupied &= occupied - 1) {
        const chess::Square square = chess::lsb(occupied);
        // Pieces take four bits each, in the order of their squares: man 0 is the low half of byte
        // 8, man 1 its high half, and man 31 would be the high half of byte 23.
        const std::uint8_t byte = record[8 + std::size_t(position.count / 2)];
        const auto piece = chess::Piece(position.count % 2 == 0 ? byte & 15 : byte >> 4);
        if (chess::type_of(piece) == chess::KING) kings[chess::colour_of(piece)] = square;
        position.men[position.count++] = std::uint16_t((piece << 6) | square);
    }
    position.white_to_move = (record[27] & 1) == 0;
    for (const chess::Colour side : {chess::WHITE, chess::BLACK}) {
        position.mirrored[side] = chess::mirrored_view(kings[side]);
    }
    // Going through 16 unsigned bits restores the sign: bytes 0x38 and 0xFF make 0xFF38, which is
    // -200.
    const auto score = std::int16_t(std::uint16_t(record[24] | (record[25] << 8)));
    const double white = white_target(record[26], score, result_weight);
    position.target = float(position.white_to_move ? white : 1.0 - white);
    return position;
}

void read_training_data(std::istream& lines, double result_weight, TrainingData& data, std::size_t& games) {
    std::string line;
    while (std::getline(lines, line)) {
        if (line.starts_with(chess_tuning::GAME_LINE)) {
            ++games;
            continue;
        }
        const std::optional<TrainingPosition> position = parse_training_line(line, result_weight);
        if (!position) {
            ++data.skipped;
            continue;
        }
        // Counted over both lists and before this position is added, so it is the number kept so
        // far.
        const std::size_t kept = data.training.size() + data.held_back.size();
        (chess_tuning::is_held_back(games, kept) ? data.held_back : data.training).push_back(*position);
    }
}

FloatNetwork::FloatNetwork(std::uint64_t seed) : parameters_(SIZE, 0.0f) {
    std::mt19937_64 random(seed);
    // Both calls draw from one generator, so their order is part of what a seed produces. The
    // biases are not drawn and stay at zero.
    const auto fill = [&](std::size_t first, std::size_t last, double bound) {
        std::uniform_real_distribution<float> draw(float(-bound), float(bound));
        for (std::size_t i = first; i < last; ++i) parameters_[i] = draw(random);
    };
    fill(HIDDEN_WEIGHTS, HIDDEN_BIASES, 1.0 / std::sqrt(double(chess::NETWORK_INPUTS)));
    fill(OUTPUT_WEIGHTS, OUTPUT_BIASES, 1.0 / std::sqrt(2.0 * H));
}

double FloatNetwork::output(const TrainingPosition& position) const {
    Forward pass;
    forward(parameters_.data(), position, pass);
    return pass.output;
}

double FloatNetwork::add_gradient(const TrainingPosition& position, std::vector<float>& gradient) const {
    Forward pass;
    forward(parameters_.data(), position, pass);
    return backward(parameters_.data(), position, pass, gradient.data());
}

void FloatNetwork::clip() {
    const auto limit = [](float& value) { value = std::clamp(value, -chess::WEIGHT_LIMIT, chess::WEIGHT_LIMIT); };
    // Stops short of the output biases, which quantised stores in 32 bits.
    std::for_each(parameters_.begin(), parameters_.begin() + std::ptrdiff_t(OUTPUT_BIASES), limit);
}

std::unique_ptr<chess::NetworkWeights> FloatNetwork::quantised() const {
    // Held on the heap: the weights are large and want their alignment.
    auto weights = std::make_unique<chess::NetworkWeights>();
    const auto rounded = [](float value, int scale) {
        // The limit is rounded to the integer scale too, so a weight sitting exactly at
        // WEIGHT_LIMIT is not cut below its own rounded value.
        const float bound = std::floor(chess::WEIGHT_LIMIT * float(scale) + 0.5f);
        return std::int16_t(std::clamp(std::round(value * float(scale)), -bound, bound));
    };
    for (std::size_t input = 0; input < std::size_t(chess::NETWORK_INPUTS); ++input) {
        for (std::size_t i = 0; i < std::size_t(H); ++i) {
            weights->hidden_weights[input][i] = rounded(parameters_[HIDDEN_WEIGHTS + input * H + i], chess::QA);
        }
    }
    for (std::size_t i = 0; i < std::size_t(H); ++i) {
        weights->hidden_biases[i] = rounded(parameters_[HIDDEN_BIASES + i], chess::QA);
    }
    for (std::size_t bucket = 0; bucket < std::size_t(chess::OUTPUT_BUCKETS); ++bucket) {
        for (std::size_t i = 0; i < std::size_t(2 * H); ++i) {
            weights->output_weights[bucket][i] = rounded(parameters_[OUTPUT_WEIGHTS + bucket * 2 * H + i], chess::QB);
        }
        // Output biases carry both scales multiplied together, unlike the weights, which carry one
        // each.
        weights->output_biases[bucket] =
            std::int32_t(std::lround(double(parameters_[OUTPUT_BIASES + bucket]) * chess::QA * chess::QB));
    }
    return weights;
}

// Calls position_at from several threads at once, so it must allow that.
double loss_sum(const FloatNetwork& network, std::size_t count, const PositionAt& position_at, int threads) {
    std::vector<double> sums(std::size_t(std::max(1, threads)), 0.0);
    on_threads(count, threads, [&](int thread, std::size_t first, std::size_t last) {
        double sum = 0;
        TrainingPosition position;
        for (std::size_t i = first; i < last; ++i) {
            position_at(i, position);
            const double error = win_expectancy(network.output(position)) - double(position.target);
            sum += error * error;
        }
        // Each thread writes only its own slot, once, so no lock is needed.
        sums[std::size_t(thread)] = sum;
    });
    double total = 0;
    for (const double sum : sums) total += sum;
    return total;
}

double mean_loss(const FloatNetwork& network, const std::vector<TrainingPosition>& positions, int threads) {
    if (positions.empty()) return 0;
    const double total = loss_sum(
        network, positions.size(), [&](std::size_t i, TrainingPosition& position) { position = positions[i]; },
        threads);
    return total / double(positions.size());
}

// Keeps a reference to network, which must outlive the trainer, but a copy of settings. The number
// of gradient arrays fixes the thread count for every later step.
Trainer::Trainer(FloatNetwork& network, const TrainingSettings& settings)
    : network_(network),
      settings_(settings),
      random_(settings.seed),
      first_moments_(FloatNetwork::SIZE, 0.0f),
      second_moments_(FloatNetwork::SIZE, 0.0f),
      gradients_(std::size_t(std::max(1, settings.threads)), std::vector<float>(FloatNetwork::SIZE, 0.0f)) {}

double Trainer::epoch(std::vector<TrainingPosition>& positions, double rate) {
    std::shuffle(positions.begin(), positions.end(), random_);
    double total_loss = 0;
    // The last batch may be short: 40000 positions in batches of 16384 make steps of 16384, 16384
    // and 7232. The batch size must be above zero for the loop to advance.
    for (std::size_t start = 0; start < positions.size(); start += settings_.batch) {
        const std::size_t count = std::min(positions.size() - start, settings_.batch);
        total_loss += step(
            count, [&](std::size_t i, TrainingPosition& position) { position = positions[start + i]; }, rate);
    }
    // Each batch's loss is taken before its own step, so this averages over weights that change
    // during the epoch.
    return positions.empty() ? 0 : total_loss / double(positions.size());
}

// Works in two threaded passes, the first split by position and the second by parameter; the
// second needs every gradient of the first complete. count must be above zero, since the slopes
// are divided by it.
double Trainer::step(std::size_t count, const PositionAt& position_at, double rate) {
    constexpr double BETA1 = 0.9;
    constexpr double BETA2 = 0.999;
    constexpr double EPSILON = 1e-8;
    const int threads = int(gradients_.size());
    std::vector<double> losses(gradients_.size(), 0.0);
    on_threads(count, threads, [&](int thread, std::size_t first, std::size_t last) {
        std::vector<float>& gradient = gradients_[std::size_t(thread)];
        // Without this the slopes of the previous batch would count again, even for a thread with
        // no positions this time.
        std::fill(gradient.begin(), gradient.end(), 0.0f);
        double sum = 0;
        TrainingPosition position;
        for (std::size_t i = first; i < last; ++i) {
            position_at(i, position);
            sum += network_.add_gradient(position, gradient);
        }
        losses[std::size_t(thread)] = sum;
    });
    double total_loss = 0;
    for (const double loss : losses) total_loss += loss;
    // Raised before use: at zero steps the correction below would divide by zero.
    ++steps_;
    // Makes up for moments that start at zero. On the first step the factor is sqrt(0.001) / 0.1,
    // about 0.316, which cancels the 3.16 ratio of the fresh moments, so a parameter with a clear
    // slope moves by about rate whatever the slope's size.
    const double step = rate * std::sqrt(1 - std::pow(BETA2, double(steps_))) / (1 - std::pow(BETA1, double(steps_)));
    const auto scale = float(1.0 / double(count));
    std::vector<float>& parameters = network_.parameters();
    on_threads(FloatNetwork::SIZE, threads, [&](int, std::size_t first, std::size_t last) {
        for (std::size_t p = first; p < last; ++p) {
            float slope = 0;
            for (const std::vector<float>& gradient : gradients_) slope += gradient[p];
            slope *= scale;
            first_moments_[p] = float(BETA1 * first_moments_[p] + (1 - BETA1) * slope);
            second_moments_[p] = float(BETA2 * second_moments_[p] + (1 - BETA2) * slope * slope);
            // A parameter whose slopes have all been zero has both moments at zero; EPSILON makes
            // that 0 / EPSILON, so it stays put.
            parameters[p] -= float(step * first_moments_[p] / (std::sqrt(double(second_moments_[p])) + EPSILON));
        }
    });
    // After the update, so that the next forward pass already sees weights within the limit.
    network_.clip();
    return total_loss;
}

double result_weight_of_epoch(const TrainingSettings& settings, int epoch) {
    // Of 5 epochs, epoch 1 has progress 0.25: a share of 0.25 when linear, about 0.146 along the
    // cosine. A single epoch uses the starting weight.
    const double progress = settings.epochs > 1 ? double(epoch) / double(settings.epochs - 1) : 0.0;
    const double share =
        settings.schedule == Schedule::LINEAR ? progress : 0.5 * (1 - std::cos(std::numbers::pi * progress));
    return settings.result_weight_start + (settings.result_weight_end - settings.result_weight_start) * share;
}

double rate_of_epoch(double rate, int epoch, int epochs) {
    // A single epoch runs at the full rate. With 3 epochs at 0.001, the middle one gets 0.00001 +
    // 0.00099 * 0.5, or 0.000505.
    const double progress = epochs > 1 ? double(epoch) / double(epochs - 1) : 0.0;
    const double floor = rate / 100;
    return floor + (rate - floor) * 0.5 * (1 + std::cos(std::numbers::pi * progress));
}

}  // namespace network_training
