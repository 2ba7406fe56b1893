/*
 * Fits evaluation weights to game results by minimising the squared error between each result and
 * a sigmoid of the evaluation. Integer weights are first laid out as one flat vector of doubles;
 * fit_scale can then choose the sigmoid's scale, descend moves the weights under a fixed scale,
 * and rounded turns them back into integers. loss and gradient describe the same function, so a
 * change to the evaluation or the loss must be made in both.
 */
#include "texel_tuner.h"

#include <cmath>

namespace tune {

using namespace tornval::checkers;

namespace {

// Decay rates of the Adam optimiser for the mean slope and the mean squared slope, and a small
// term that keeps its division defined.
constexpr double BETA_1 = 0.9;
constexpr double BETA_2 = 0.999;
constexpr double EPSILON = 1e-8;

double sigmoid(double x) { return 1.0 / (1.0 + std::exp(-x)); }

}  // namespace

// The opening weights come first and the ending weights follow from TERM_COUNT on. The other
// functions here index the vector by this layout.
Weights weights_of(const EvaluationWeights& weights) {
    Weights values(2 * TERM_COUNT);
    for (int term = 0; term < TERM_COUNT; ++term) {
        values[term] = weights.opening[term];
        values[TERM_COUNT + term] = weights.ending[term];
    }
    return values;
}

EvaluationWeights rounded(const Weights& weights) {
    EvaluationWeights result;
    for (int term = 0; term < TERM_COUNT; ++term) {
        result.opening[term] = static_cast<int>(std::lround(weights[term]));
        result.ending[term] = static_cast<int>(std::lround(weights[TERM_COUNT + term]));
    }
    return result;
}

// Blends two sums by phase. With an opening sum of 40, an ending sum of 80 and a quarter of
// FULL_PHASE, the value is 40 * 0.25 + 80 * 0.75 = 70.
double evaluation(const Weights& weights, const TrainingSet& set, std::size_t index) {
    const Terms& terms = set.terms[index];
    const double opening_share = static_cast<double>(set.phases[index]) / FULL_PHASE;
    double opening = 0;
    double ending = 0;
    for (int term = 0; term < TERM_COUNT; ++term) {
        opening += weights[term] * terms[term];
        ending += weights[TERM_COUNT + term] * terms[term];
    }
    return opening * opening_share + ending * (1 - opening_share);
}

// The mean squared error over the set. A result of 1 against an evaluation of 0 predicts 0.5 and
// adds 0.25.
double loss(const Weights& weights, const TrainingSet& set, double scale) {
    double total = 0;
    for (std::size_t index = 0; index < set.size(); ++index) {
        const double error = set.results[index] - sigmoid(scale * evaluation(weights, set, index));
        total += error * error;
    }
    // An empty set gives 0 instead of a division by zero.
    return set.size() == 0 ? 0 : total / static_cast<double>(set.size());
}

Weights gradient(const Weights& weights, const TrainingSet& set, double scale) {
    Weights result(weights.size(), 0.0);
    for (std::size_t index = 0; index < set.size(); ++index) {
        const double expected = sigmoid(scale * evaluation(weights, set, index));
        // d/dw (r - s)^2 = -2 (r - s) s (1 - s) scale de/dw
        const double factor = -2.0 * (set.results[index] - expected) * expected * (1 - expected) * scale;
        const double opening_share = static_cast<double>(set.phases[index]) / FULL_PHASE;
        const Terms& terms = set.terms[index];
        for (int term = 0; term < TERM_COUNT; ++term) {
            // A term's effect on the evaluation is its value times the share of its phase, so one
            // position feeds both halves of the vector.
            result[term] += factor * terms[term] * opening_share;
            result[TERM_COUNT + term] += factor * terms[term] * (1 - opening_share);
        }
    }
    // Divides by the number of positions because the loss is a mean; an empty set keeps its zeros.
    for (double& value : result) {
        value /= set.size() == 0 ? 1.0 : static_cast<double>(set.size());
    }
    return result;
}

double fit_scale(const Weights& weights, const TrainingSet& set) {
    // The loss is smooth and has one minimum in the scale: narrow the
    // bracket by golden sections.
    double low = 1e-4;
    // The search cannot leave the bracket, so a minimum outside it gives a scale next to the
    // nearer end.
    double high = 0.1;
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    // Each step keeps about 0.618 of the bracket, and sixty leave a width near 3e-14. Every step
    // runs over the whole set twice.
    for (int step = 0; step < 60; ++step) {
        const double left = high - ratio * (high - low);
        const double right = low + ratio * (high - low);
        // With a single minimum, a lower loss at the left point means it cannot lie beyond the
        // right one, so that end is cut off.
        if (loss(weights, set, left) < loss(weights, set, right)) {
            high = right;
        } else {
            low = left;
        }
    }
    return (low + high) / 2;
}

// Changes the weights in place with Adam steps, each taken from the slope over the full set. The
// scale stays as given.
void descend(Weights& weights, const TrainingSet& set, double scale, int epochs, double rate,
             const std::function<void(int epoch, double loss)>& progress) {
    Weights first_moment(weights.size(), 0.0);
    Weights second_moment(weights.size(), 0.0);
    // Counts from 1 because the corrections below would divide by zero at epoch 0.
    for (int epoch = 1; epoch <= epochs; ++epoch) {
        // Computed once before any weight moves, so that all weights step from the same point.
        const Weights slope = gradient(weights, set, scale);
        for (std::size_t index = 0; index < weights.size(); ++index) {
            first_moment[index] = BETA_1 * first_moment[index] + (1 - BETA_1) * slope[index];
            second_moment[index] = BETA_2 * second_moment[index] + (1 - BETA_2) * slope[index] * slope[index];
            // The moments start at 0 and are too small at first. In epoch 1 the moment is 0.1
            // times the slope, and dividing by 1 - 0.9 restores the slope itself; the first step
            // is then about the size of rate, whatever the slope.
            const double corrected_first = first_moment[index] / (1 - std::pow(BETA_1, epoch));
            const double corrected_second = second_moment[index] / (1 - std::pow(BETA_2, epoch));
            // For a weight whose slope has been 0 throughout, EPSILON makes this 0 / EPSILON, and
            // the weight stays put.
            weights[index] -= rate * corrected_first / (std::sqrt(corrected_second) + EPSILON);
        }
        // The reported loss costs another pass over the set, so it is computed only when a
        // callback is given, every 100 epochs and at the last: 250 epochs report at 100, 200 and
        // 250.
        if (progress && (epoch % 100 == 0 || epoch == epochs)) {
            progress(epoch, loss(weights, set, scale));
        }
    }
}

}  // namespace tune
