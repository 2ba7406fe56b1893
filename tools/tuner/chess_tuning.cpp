/*
 * Gives the general tuner a linear view of the chess evaluation and carries weights to and from
 * it. Positions read by parse_labelled_line and passed by is_quiet can be put into a Dataset,
 * which keeps the nonzero term counts of its positions in one array, with first_term_ marking
 * where each position's run begins. evaluate and add_slope walk that run with the same shares, so
 * the slope matches the evaluation. Tuned weights go back through rounded and out as C++ text
 * through weights_source.
 */
#include "chess_tuning.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "chess/evaluate.h"
#include "chess/movegen.h"

namespace chess_tuning {

namespace chess = tornval::chess;

namespace {

constexpr double LN10 = 2.302585092994046;
// The range of k searched: real games give values near 1.
constexpr double LOWEST_K = 0.1;
constexpr double HIGHEST_K = 3.0;

}  // namespace

Weights weights_of(const chess::EvaluationWeights& weights) {
    Weights values(2 * weights.size());
    for (std::size_t i = 0; i < weights.size(); ++i) {
        values[2 * i] = weights[i].mg;
        values[2 * i + 1] = weights[i].eg;
    }
    return values;
}

chess::EvaluationWeights rounded(const Weights& weights) {
    chess::EvaluationWeights values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = {int(std::lround(weights[2 * i])), int(std::lround(weights[2 * i + 1]))};
    }
    return values;
}

bool Dataset::add(const chess::Position& pos, double result) {
    chess::EvaluationTerms terms;
    (void)chess::evaluate_with_terms(pos, chess::TUNED_WEIGHTS, terms);
    // Leaving before the first push keeps the per-position arrays the same length.
    if (terms.special) return false;
    results_.push_back(result);
    mg_share_.push_back(double(terms.phase) / chess::FULL_PHASE);
    // With a quarter of the full phase and half of SCALE_FULL, the middlegame share is 0.25 and
    // the endgame share 0.75 * 0.5 = 0.375, so the two need not sum to 1.
    eg_share_.push_back(double(chess::FULL_PHASE - terms.phase) / chess::FULL_PHASE * terms.scale / chess::SCALE_FULL);
    // Noted before the position's terms are pushed: after positions with 3 and 2 terms the starts
    // are 0 and 3, and a position without nonzero counts gets an empty run.
    first_term_.push_back(terms_.size());
    for (std::size_t i = 0; i < terms.counts.size(); ++i) {
        if (terms.counts[i] != 0) terms_.push_back({std::uint16_t(i), terms.counts[i]});
    }
    return true;
}

double Dataset::evaluate(std::size_t i, const Weights& weights) const {
    double mg = 0;
    double eg = 0;
    const std::size_t end = i + 1 < first_term_.size() ? first_term_[i + 1] : terms_.size();
    for (std::size_t t = first_term_[i]; t < end; ++t) {
        mg += terms_[t].count * weights[2 * std::size_t(terms_[t].weight)];
        eg += terms_[t].count * weights[2 * std::size_t(terms_[t].weight) + 1];
    }
    return mg * mg_share_[i] + eg * eg_share_[i];
}

void Dataset::add_slope(std::size_t i, double factor, Weights& gradient) const {
    const std::size_t end = i + 1 < first_term_.size() ? first_term_[i + 1] : terms_.size();
    for (std::size_t t = first_term_[i]; t < end; ++t) {
        const std::size_t w = terms_[t].weight;
        gradient[2 * w] += factor * terms_[t].count * mg_share_[i];
        gradient[2 * w + 1] += factor * terms_[t].count * eg_share_[i];
    }
}

std::optional<LabelledPosition> parse_labelled_line(const std::string& line) {
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) return std::nullopt;
    // A game's result (1, 0.5, 0) or a label between them (score_positions).
    double result = 0;
    const char* const end = line.data() + space;
    const auto [stop, failure] = std::from_chars(line.data(), end, result, std::chars_format::fixed);
    // The number must fill the whole label, so 1x fails; the negated range test also turns away
    // NaN.
    if (failure != std::errc{} || stop != end || !(result >= 0 && result <= 1)) return std::nullopt;
    std::string error;
    std::optional<chess::Position> pos = chess::Position::from_fen(line.substr(space + 1), error);
    if (!pos) return std::nullopt;
    return LabelledPosition{std::move(*pos), result};
}

bool is_quiet(const chess::Position& pos) {
    if (pos.in_check()) return false;
    chess::MoveList captures;
    chess::generate_captures(pos, captures);
    for (const chess::Move move : captures) {
        // An even exchange gains less than 1 and leaves the position quiet; a promotion among the
        // generated moves makes it unquiet whatever it wins.
        if (move.is_promotion() || pos.see_ge(move, 1)) return false;
    }
    return true;
}

double scale_of_k(double k) { return k * LN10 / 400.0; }

// A won game with a result_weight of 0.3 and a level score of 0 gives 0.3 * 1 + 0.7 * 0.5 = 0.65.
double blended_label(double result, int white_score, double k, double result_weight) {
    return result_weight * result + (1 - result_weight) * tuner::win_expectancy(white_score, scale_of_k(k));
}

// scale_of_k is proportional to k, so dividing by its value at 1, about 0.005756, turns the fitted
// scale back into k.
double fit_k(const Dataset& data, const Weights& weights) {
    return tuner::fit_scale(data, weights, scale_of_k(LOWEST_K), scale_of_k(HIGHEST_K)) / scale_of_k(1.0);
}

std::string weights_source(const chess::EvaluationWeights& weights) {
    std::ostringstream out;
    out << "#include \"chess/evaluation_weights.h\"\n\n"
        << "// Written by texel_tuner (tools/tuner) from self-play games; see docs/strength.md.\n"
        << "namespace tornval::chess {\n\n"
        << "// clang-format off\n"
        << "const EvaluationWeights TUNED_WEIGHTS = {{\n";
    for (const chess::weight::Group& group : chess::weight::GROUPS) {
        out << "    // " << group.name << "\n";
        for (int i = 0; i < group.size; i += 8) {
            out << "   ";
            for (int j = i; j < std::min(i + 8, group.size); ++j) {
                const chess::Score& score = weights[std::size_t(group.first + j)];
                out << " {" << score.mg << ", " << score.eg << "},";
            }
            out << "\n";
        }
    }
    out << "}};\n// clang-format on\n\n}  // namespace tornval::chess\n";
    return out.str();
}

std::optional<std::size_t> first_weight_of_group(std::string_view name) {
    for (const tornval::chess::weight::Group& group : tornval::chess::weight::GROUPS) {
        // group.first counts mg and eg pairs, the tuner's vector single numbers, hence the
        // doubling: pair 10 starts at 20.
        if (group.name == name) return 2 * std::size_t(group.first);
    }
    return std::nullopt;
}

}  // namespace chess_tuning
