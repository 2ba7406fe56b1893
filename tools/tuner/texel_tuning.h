#pragma once

#include <cstddef>
#include <functional>
#include <vector>

// Texel's method for any game: weights of an evaluation that is linear in
// them are fitted to the results of the games their positions come from.
namespace tuner {

// The weights as the tuner moves them, as real numbers, in the order each
// game's data set gives them.
using Weights = std::vector<double>;

// Positions labelled by the results of their games, each evaluated linearly
// in the weights; each game's data set says how.
class LabelledPositions {
public:
    virtual ~LabelledPositions() = default;

    [[nodiscard]] virtual std::size_t size() const = 0;
    // The result of position i's game from the side the evaluation favours: 1, 0.5 or 0.
    [[nodiscard]] virtual double result(std::size_t i) const = 0;
    // The evaluation of position i with these weights, unrounded.
    [[nodiscard]] virtual double evaluate(std::size_t i, const Weights& weights) const = 0;
    // Adds factor times the derivative of evaluate(i) by each weight to gradient.
    virtual void add_slope(std::size_t i, double factor, Weights& gradient) const = 0;

protected:
    LabelledPositions() = default;
    LabelledPositions(const LabelledPositions&) = default;
    LabelledPositions& operator=(const LabelledPositions&) = default;
};

// The expected score of an evaluation: 1 / (1 + e^(-scale score)).
[[nodiscard]] double win_expectancy(double score, double scale);

// The mean squared error between the results and the win expectancy of the evaluations.
[[nodiscard]] double loss(const LabelledPositions& positions, const Weights& weights, double scale);

// The gradient of loss by every weight.
[[nodiscard]] Weights gradient(const LabelledPositions& positions, const Weights& weights, double scale);

// The scale between low and high that gives these weights the least loss,
// by a golden-section search: the loss has one minimum in the scale.
[[nodiscard]] double fit_scale(const LabelledPositions& positions, const Weights& weights, double low, double high);

// Settings of a run of the Adam optimiser over the whole data set.
struct DescentSettings {
    int epochs = 2000;
    double learning_rate = 1.0;
    // The weights before this one keep their values.
    std::size_t first_free = 0;
    // Positions kept out of the fit, when there are: their loss is measured
    // every ten epochs, the weights that gave the least are the result, and
    // the descent stops once that least has not improved for `patience`
    // such measurements. This keeps a fit that no longer carries over to
    // new positions from going further.
    const LabelledPositions* held_back = nullptr;
    int patience = 20;
};

// What a descent reports every hundred epochs, at its last one and when it
// stops early: the loss on the fitted positions, and on the held-back ones
// (NaN when they are not measured).
struct DescentProgress {
    int epoch = 0;
    double loss = 0;
    double held_back_loss = 0;
};

// Lowers the loss by Adam steps; reports progress through report, when
// there is one. Returns the epoch whose weights it leaves in weights.
int descend(const LabelledPositions& positions, Weights& weights, double scale, const DescentSettings& settings,
            const std::function<void(const DescentProgress&)>& report);

}  // namespace tuner
