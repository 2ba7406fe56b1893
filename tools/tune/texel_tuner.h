#pragma once

#include <functional>
#include <vector>

#include "training_set.h"

namespace tune {

// The weights being tuned: every term's opening weight, then every term's
// ending weight, as real numbers.
using Weights = std::vector<double>;

[[nodiscard]] Weights weights_of(const tornval::checkers::EvaluationWeights& weights);
[[nodiscard]] tornval::checkers::EvaluationWeights rounded(const Weights& weights);

// The evaluation of position index of set, first side's view, as the
// engine computes it but without rounding.
[[nodiscard]] double evaluation(const Weights& weights, const TrainingSet& set, std::size_t index);

// The mean squared difference between the game results and the expected
// scores 1 / (1 + exp(-scale * evaluation)).
[[nodiscard]] double loss(const Weights& weights, const TrainingSet& set, double scale);

// The loss's gradient with respect to each weight.
[[nodiscard]] Weights gradient(const Weights& weights, const TrainingSet& set, double scale);

// The scale that gives the weights the least loss.
[[nodiscard]] double fit_scale(const Weights& weights, const TrainingSet& set);

// Lowers the loss by gradient descent with Adam steps over the whole set;
// progress is told the epoch and the loss now and then.
void descend(Weights& weights, const TrainingSet& set, double scale, int epochs, double rate,
             const std::function<void(int epoch, double loss)>& progress);

}  // namespace tune
