#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chess/eval_weights.h"
#include "chess/position.h"

namespace tuner {

// The weights as the tuner moves them: mg and eg of weight i at 2i and 2i+1.
using Weights = std::vector<double>;

[[nodiscard]] Weights to_tuning(const tornval::chess::EvalWeights& weights);
[[nodiscard]] tornval::chess::EvalWeights rounded(const Weights& weights);

// Labelled positions reduced to what the evaluation's weights make of them:
// for each, the game's result for white and the sparse coefficients of its
// evaluation trace, with the middlegame and endgame shares folded in.
class Dataset {
public:
    // Adds a position with white's result (1, 0.5 or 0); false, adding
    // nothing, when the endgame knowledge alone decides its evaluation.
    bool add(const tornval::chess::Position& pos, double result);

    [[nodiscard]] std::size_t size() const { return results_.size(); }
    // The linear evaluation of position i from white's view.
    [[nodiscard]] double evaluate(std::size_t i, const Weights& weights) const;
    // Mean squared error between results and the win expectancy of the evaluations.
    [[nodiscard]] double loss(const Weights& weights, double k) const;
    // The gradient of loss by every weight.
    [[nodiscard]] std::vector<double> gradient(const Weights& weights, double k) const;

private:
    struct Term {
        std::uint16_t weight;
        std::int16_t coefficient;
    };
    std::vector<double> results_;
    std::vector<double> mg_share_;  // phase / FULL_PHASE
    std::vector<double> eg_share_;  // (FULL_PHASE - phase) / FULL_PHASE * scale / SCALE_FULL
    std::vector<std::size_t> first_term_;
    std::vector<Term> terms_;
};

// A line "RESULT FEN" as selfplay_positions and the match runner's
// --positions write them, RESULT being 1, 0.5 or 0 for white; nothing when
// the line is no such thing.
struct LabelledPosition {
    tornval::chess::Position position;
    double result;
};
[[nodiscard]] std::optional<LabelledPosition> parse_labelled_line(const std::string& line);

// True when the position's evaluation can stand for its value: the side to
// move is not in check and has no capture or promotion that wins material
// by static exchange. Positions of the match runner's --positions files
// are taken at every move; the tuner keeps only the quiet ones.
[[nodiscard]] bool is_quiet(const tornval::chess::Position& pos);

// The win expectancy of a score in centipawns: 1 / (1 + 10^(-k score / 400)).
[[nodiscard]] double win_expectancy(double score, double k);

// The k that fits the results best with these weights, by a golden-section search.
[[nodiscard]] double fit_k(const Dataset& data, const Weights& weights);

// Settings of a run of the Adam optimiser over the whole data set.
struct TuningSettings {
    int epochs = 2000;
    double learning_rate = 1.0;
    // Material is kept as it is, so that the scale of the scores stays put.
    bool freeze_material = true;
};

// Lowers the loss by Adam steps; reports each hundredth epoch's loss through report.
void tune(const Dataset& data, Weights& weights, double k, const TuningSettings& settings,
          void (*report)(int epoch, double loss));

// The C++ source of eval_weights.cpp holding these weights.
[[nodiscard]] std::string weights_source(const tornval::chess::EvalWeights& weights);

}  // namespace tuner
