#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chess/evaluation_weights.h"
#include "chess/position.h"
#include "texel_tuning.h"

// The chess evaluation's side of the tuner: its positions, its weights and
// the source file they are written to.
namespace chess_tuning {

using tuner::Weights;

// mg and eg of weight i at 2i and 2i+1.
[[nodiscard]] Weights weights_of(const tornval::chess::EvaluationWeights& weights);
[[nodiscard]] tornval::chess::EvaluationWeights rounded(const Weights& weights);

// The weights before this one are the material's.
constexpr std::size_t MATERIAL_END = 2 * std::size_t(tornval::chess::weight::MATERIAL + 5);

// The first tuner weight of the named group (weight::GROUPS), so that the
// groups from it on can be tuned alone; nothing when no group has the name.
[[nodiscard]] std::optional<std::size_t> first_weight_of_group(std::string_view name);

// Labelled positions reduced to what the evaluation's weights make of them:
// for each, the game's result for white and the counts of its evaluation's
// terms that are not zero, with the middlegame and endgame shares folded in.
class Dataset final : public tuner::LabelledPositions {
public:
    // Adds a position with white's result (1, 0.5 or 0); false, adding
    // nothing, when the endgame knowledge alone decides its evaluation.
    bool add(const tornval::chess::Position& pos, double result);

    [[nodiscard]] std::size_t size() const override { return results_.size(); }
    [[nodiscard]] double result(std::size_t i) const override { return results_[i]; }
    // The linear evaluation of position i from white's view.
    [[nodiscard]] double evaluate(std::size_t i, const Weights& weights) const override;
    void add_slope(std::size_t i, double factor, Weights& gradient) const override;

private:
    struct Term {
        std::uint16_t weight;
        std::int16_t count;
    };
    std::vector<double> results_;
    std::vector<double> mg_share_;  // phase / FULL_PHASE
    std::vector<double> eg_share_;  // (FULL_PHASE - phase) / FULL_PHASE * scale / SCALE_FULL
    std::vector<std::size_t> first_term_;
    std::vector<Term> terms_;
};

// The line that begins each game in a file of labelled positions (followed
// by the game's name), so that whole games can be held back.
inline constexpr std::string_view GAME_LINE = "# game";

// A line "RESULT FEN" as selfplay_positions and the match runner's
// --positions write them, RESULT being 1, 0.5 or 0 for white, or a label
// between 0 and 1 as score_positions writes; nothing when the line is no
// such thing.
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

// Chess states the win expectancy of a score in centipawns with the constant
// k: 1 / (1 + 10^(-k score / 400)). The tuner's scale of that curve.
[[nodiscard]] double scale_of_k(double k);

// A position's label from its game's result for white and a search's score
// for white: result_weight of the result, the rest the score's win
// expectancy with the constant k.
[[nodiscard]] double blended_label(double result, int white_score, double k, double result_weight);

// The k that fits the results best with these weights.
[[nodiscard]] double fit_k(const Dataset& data, const Weights& weights);

// The C++ source of evaluation_weights.cpp holding these weights.
[[nodiscard]] std::string weights_source(const tornval::chess::EvaluationWeights& weights);

}  // namespace chess_tuning
