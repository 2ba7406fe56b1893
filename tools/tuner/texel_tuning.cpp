#include "texel_tuning.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "chess/evaluate.h"
#include "chess/movegen.h"

namespace tuner {

namespace chess = tornval::chess;

namespace {

constexpr double LN10 = 2.302585092994046;
constexpr double ADAM_BETA1 = 0.9;
constexpr double ADAM_BETA2 = 0.999;
constexpr double ADAM_EPSILON = 1e-8;
constexpr int REPORT_EVERY = 100;

}  // namespace

Weights to_tuning(const chess::EvalWeights& weights) {
    Weights values(2 * weights.size());
    for (std::size_t i = 0; i < weights.size(); ++i) {
        values[2 * i] = weights[i].mg;
        values[2 * i + 1] = weights[i].eg;
    }
    return values;
}

chess::EvalWeights rounded(const Weights& weights) {
    chess::EvalWeights values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = {int(std::lround(weights[2 * i])), int(std::lround(weights[2 * i + 1]))};
    }
    return values;
}

bool Dataset::add(const chess::Position& pos, double result) {
    chess::EvalTrace trace;
    (void)chess::evaluate_traced(pos, chess::DEFAULT_WEIGHTS, trace);
    if (trace.special) return false;
    results_.push_back(result);
    mg_share_.push_back(double(trace.phase) / chess::FULL_PHASE);
    eg_share_.push_back(double(chess::FULL_PHASE - trace.phase) / chess::FULL_PHASE * trace.scale / chess::SCALE_FULL);
    first_term_.push_back(terms_.size());
    for (std::size_t i = 0; i < trace.coefficients.size(); ++i) {
        if (trace.coefficients[i] != 0) terms_.push_back({std::uint16_t(i), trace.coefficients[i]});
    }
    return true;
}

std::optional<LabelledPosition> parse_labelled_line(const std::string& line) {
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) return std::nullopt;
    const std::string label = line.substr(0, space);
    double result = 0;
    if (label == "1" || label == "1.0") {
        result = 1;
    } else if (label == "0.5") {
        result = 0.5;
    } else if (label != "0" && label != "0.0") {
        return std::nullopt;
    }
    std::string error;
    std::optional<chess::Position> pos = chess::Position::from_fen(line.substr(space + 1), error);
    if (!pos) return std::nullopt;
    return LabelledPosition{std::move(*pos), result};
}

double Dataset::evaluate(std::size_t i, const Weights& weights) const {
    double mg = 0;
    double eg = 0;
    const std::size_t end = i + 1 < first_term_.size() ? first_term_[i + 1] : terms_.size();
    for (std::size_t t = first_term_[i]; t < end; ++t) {
        mg += terms_[t].coefficient * weights[2 * std::size_t(terms_[t].weight)];
        eg += terms_[t].coefficient * weights[2 * std::size_t(terms_[t].weight) + 1];
    }
    return mg * mg_share_[i] + eg * eg_share_[i];
}

bool is_quiet(const chess::Position& pos) {
    if (pos.in_check()) return false;
    chess::MoveList captures;
    chess::generate_captures(pos, captures);
    for (const chess::Move move : captures) {
        if (move.is_promotion() || pos.see_ge(move, 1)) return false;
    }
    return true;
}

double win_expectancy(double score, double k) { return 1.0 / (1.0 + std::pow(10.0, -k * score / 400.0)); }

double Dataset::loss(const Weights& weights, double k) const {
    double total = 0;
    for (std::size_t i = 0; i < size(); ++i) {
        const double error = results_[i] - win_expectancy(evaluate(i, weights), k);
        total += error * error;
    }
    return size() == 0 ? 0 : total / double(size());
}

std::vector<double> Dataset::gradient(const Weights& weights, double k) const {
    std::vector<double> gradient(weights.size(), 0.0);
    for (std::size_t i = 0; i < size(); ++i) {
        const double expected = win_expectancy(evaluate(i, weights), k);
        // d/dscore of (result - s)^2 with s = sigmoid(k ln10 score / 400).
        const double slope = -2.0 * (results_[i] - expected) * expected * (1 - expected) * k * LN10 / 400.0;
        const std::size_t end = i + 1 < first_term_.size() ? first_term_[i + 1] : terms_.size();
        for (std::size_t t = first_term_[i]; t < end; ++t) {
            const std::size_t w = terms_[t].weight;
            gradient[2 * w] += slope * terms_[t].coefficient * mg_share_[i];
            gradient[2 * w + 1] += slope * terms_[t].coefficient * eg_share_[i];
        }
    }
    if (size() > 0) {
        for (double& g : gradient) g /= double(size());
    }
    return gradient;
}

double fit_k(const Dataset& data, const Weights& weights) {
    double low = 0.1;
    double high = 3.0;
    const double golden = (std::sqrt(5.0) - 1) / 2;
    double a = high - golden * (high - low);
    double b = low + golden * (high - low);
    double loss_a = data.loss(weights, a);
    double loss_b = data.loss(weights, b);
    for (int step = 0; step < 40; ++step) {
        if (loss_a < loss_b) {
            high = b;
            b = a;
            loss_b = loss_a;
            a = high - golden * (high - low);
            loss_a = data.loss(weights, a);
        } else {
            low = a;
            a = b;
            loss_a = loss_b;
            b = low + golden * (high - low);
            loss_b = data.loss(weights, b);
        }
    }
    return (low + high) / 2;
}

void tune(const Dataset& data, Weights& weights, double k, const TuningSettings& settings,
          void (*report)(int epoch, double loss)) {
    std::vector<double> first_moment(weights.size(), 0.0);
    std::vector<double> second_moment(weights.size(), 0.0);
    const std::size_t material_end = 2 * std::size_t(chess::weight::MATERIAL + 5);
    for (int epoch = 1; epoch <= settings.epochs; ++epoch) {
        const std::vector<double> gradient = data.gradient(weights, k);
        const double correction1 = 1 - std::pow(ADAM_BETA1, epoch);
        const double correction2 = 1 - std::pow(ADAM_BETA2, epoch);
        for (std::size_t i = settings.freeze_material ? material_end : 0; i < weights.size(); ++i) {
            first_moment[i] = ADAM_BETA1 * first_moment[i] + (1 - ADAM_BETA1) * gradient[i];
            second_moment[i] = ADAM_BETA2 * second_moment[i] + (1 - ADAM_BETA2) * gradient[i] * gradient[i];
            weights[i] -= settings.learning_rate * (first_moment[i] / correction1) /
                          (std::sqrt(second_moment[i] / correction2) + ADAM_EPSILON);
        }
        if (report != nullptr && (epoch % REPORT_EVERY == 0 || epoch == settings.epochs)) {
            report(epoch, data.loss(weights, k));
        }
    }
}

std::string weights_source(const chess::EvalWeights& weights) {
    std::ostringstream out;
    out << "#include \"chess/eval_weights.h\"\n\n"
        << "// Written by texel_tuner (tools/tuner) from self-play games; see docs/strength.md.\n"
        << "namespace tornval::chess {\n\n"
        << "// clang-format off\n"
        << "const EvalWeights DEFAULT_WEIGHTS = {{\n";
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

}  // namespace tuner
