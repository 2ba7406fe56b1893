#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "checkers/evaluation_terms.h"
#include "texel_tuning.h"

// The checkers evaluation's side of the tuner: its positions and its weights.
namespace checkers_tuning {

using tuner::Weights;

// Every term's opening weight, then every term's ending weight.
[[nodiscard]] Weights weights_of(const tornval::checkers::EvaluationWeights& weights);
[[nodiscard]] tornval::checkers::EvaluationWeights rounded(const Weights& weights);

using Terms = std::array<std::int16_t, tornval::checkers::TERM_COUNT>;

// Positions with their evaluation terms and the result of the game they
// came from, as the tuner learns from them; evaluated from the first side's
// view, as the engine does but without rounding.
struct TrainingSet final : tuner::LabelledPositions {
    std::vector<Terms> terms;
    std::vector<std::uint8_t> phases;
    std::vector<float> results;  // the first side's score: 1, 0.5 or 0

    [[nodiscard]] std::size_t size() const override { return results.size(); }
    [[nodiscard]] double result(std::size_t i) const override { return results[i]; }
    [[nodiscard]] double evaluate(std::size_t i, const Weights& weights) const override;
    void add_slope(std::size_t i, double factor, Weights& gradient) const override;
    // Adds a position.
    void add(const tornval::checkers::Board& board, float result);
};

// The scale that gives the weights the least loss.
[[nodiscard]] double fit_scale(const TrainingSet& set, const Weights& weights);

// What reading position files kept and left out.
struct ReadCounts {
    std::size_t lines = 0;
    std::size_t kept = 0;
    std::size_t not_quiet = 0;    // the side to move had a capture: the evaluation never sees these
    std::size_t in_database = 0;  // few enough pieces for the endgame database
    std::size_t unreadable = 0;
};

// Reads a file the match runner wrote with --positions ("RESULT POSITION"
// lines) into set; false with a reason when the file cannot be read.
bool read_positions(const std::string& path, TrainingSet& set, ReadCounts& counts, std::string& error);

}  // namespace checkers_tuning
