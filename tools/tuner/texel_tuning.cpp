/*
 * Fits evaluation weights to game results by least squares, knowing the evaluation only through
 * LabelledPositions. win_expectancy turns a score into an expected result, loss averages the
 * squared errors and gradient gives the slope of that average. fit_scale searches for the scale
 * with the weights fixed; descend moves the weights with the scale fixed, by Adam over the whole
 * set each epoch, and lets held-back positions decide when to stop.
 */
#include "texel_tuning.h"

#include <cmath>
#include <limits>

namespace tuner {

namespace {

constexpr double ADAM_BETA1 = 0.9;
constexpr double ADAM_BETA2 = 0.999;
constexpr double ADAM_EPSILON = 1e-8;
constexpr int REPORT_EVERY = 100;
constexpr int HELD_BACK_EVERY = 10;
constexpr int GOLDEN_SECTION_STEPS = 60;

}  // namespace

// A score of 0 gives 0.5; scale * score = ln 3 gives 0.75.
double win_expectancy(double score, double scale) { return 1.0 / (1.0 + std::exp(-scale * score)); }

double loss(const LabelledPositions& positions, const Weights& weights, double scale) {
    double total = 0;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const double error = positions.result(i) - win_expectancy(positions.evaluate(i, weights), scale);
        total += error * error;
    }
    // An empty set has loss 0, not 0 / 0.
    return positions.size() == 0 ? 0 : total / double(positions.size());
}

Weights gradient(const LabelledPositions& positions, const Weights& weights, double scale) {
    Weights gradient(weights.size(), 0.0);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const double expected = win_expectancy(positions.evaluate(i, weights), scale);
        // d/dw (result - s)^2 = -2 (result - s) s (1 - s) scale de/dw, s being the win expectancy.
        const double factor = -2.0 * (positions.result(i) - expected) * expected * (1 - expected) * scale;
        // With result 1, expectancy 0.5 and scale 1 the factor is -0.25, so stepping against the
        // slope raises the evaluation.
        positions.add_slope(i, factor, gradient);
    }
    if (positions.size() > 0) {
        for (double& value : gradient) value /= double(positions.size());
    }
    return gradient;
}

// Golden-section search, which needs a single minimum between low and high. From 0 to 1 it probes
// 0.382 and 0.618; if the first is better, high becomes 0.618 and 0.382 serves as the new b, so
// each step costs one new loss.
double fit_scale(const LabelledPositions& positions, const Weights& weights, double low, double high) {
    const double golden = (std::sqrt(5.0) - 1) / 2;
    double a = high - golden * (high - low);
    double b = low + golden * (high - low);
    double loss_a = loss(positions, weights, a);
    double loss_b = loss(positions, weights, b);
    for (int step = 0; step < GOLDEN_SECTION_STEPS; ++step) {
        if (loss_a < loss_b) {
            high = b;
            b = a;
            loss_b = loss_a;
            a = high - golden * (high - low);
            loss_a = loss(positions, weights, a);
        } else {
            low = a;
            a = b;
            loss_a = loss_b;
            b = low + golden * (high - low);
            loss_b = loss(positions, weights, b);
        }
    }
    return (low + high) / 2;
}

int descend(const LabelledPositions& positions, Weights& weights, double scale, const DescentSettings& settings,
            const std::function<void(const DescentProgress&)>& report) {
    Weights first_moment(weights.size(), 0.0);
    Weights second_moment(weights.size(), 0.0);
    Weights best = weights;
    int best_epoch = 0;
    double best_held_back = settings.held_back != nullptr ? loss(*settings.held_back, weights, scale) : 0;
    int measurements_without_gain = 0;
    for (int epoch = 1; epoch <= settings.epochs; ++epoch) {
        const Weights slope = gradient(positions, weights, scale);
        // Undoes the pull of the zero starting moments. In epoch 1 the corrected moments are the
        // slope and its square, so a weight moves by about the learning rate.
        const double correction1 = 1 - std::pow(ADAM_BETA1, epoch);
        const double correction2 = 1 - std::pow(ADAM_BETA2, epoch);
        // Weights before first_free stay put but still count in the evaluation.
        for (std::size_t i = settings.first_free; i < weights.size(); ++i) {
            first_moment[i] = ADAM_BETA1 * first_moment[i] + (1 - ADAM_BETA1) * slope[i];
            second_moment[i] = ADAM_BETA2 * second_moment[i] + (1 - ADAM_BETA2) * slope[i] * slope[i];
            weights[i] -= settings.learning_rate * (first_moment[i] / correction1) /
                          (std::sqrt(second_moment[i] / correction2) + ADAM_EPSILON);
        }
        const bool last = epoch == settings.epochs;
        double held_back = std::numeric_limits<double>::quiet_NaN();
        bool stop = false;
        if (settings.held_back != nullptr && (epoch % HELD_BACK_EVERY == 0 || last)) {
            held_back = loss(*settings.held_back, weights, scale);
            if (held_back < best_held_back) {
                best = weights;
                best_epoch = epoch;
                best_held_back = held_back;
                measurements_without_gain = 0;
            } else {
                // Patience counts measurements, not epochs: 3 means thirty epochs without a gain.
                stop = ++measurements_without_gain >= settings.patience;
            }
        }
        if (report && (epoch % REPORT_EVERY == 0 || last || stop)) {
            report({epoch, loss(positions, weights, scale), held_back});
        }
        if (stop) break;
    }
    if (settings.held_back == nullptr) return settings.epochs;
    // Drops the steps taken since the best measurement; epoch 0 means the starting weights were
    // never beaten.
    weights = best;
    return best_epoch;
}

}  // namespace tuner
