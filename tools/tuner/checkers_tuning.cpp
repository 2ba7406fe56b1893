/*
 * Puts the checkers evaluation into the linear form that the general tuner works on.
 * read_positions filters a file's lines and TrainingSet::add reduces each kept board to term
 * counts and a phase; evaluate and add_slope work from these and a flat weight vector. weights_of
 * and rounded move between that vector and the engine's weights, and all four rely on one layout,
 * with ending weights TERM_COUNT places after opening weights.
 */
#include "checkers_tuning.h"

#include <cmath>
#include <fstream>

#include "checkers/endgame_database.h"
#include "checkers/movegen.h"
#include "checkers/position_text.h"

namespace checkers_tuning {

using namespace tornval::checkers;

namespace {

// The range of scales searched, per unit of the evaluation (a man is 100).
constexpr double LOWEST_SCALE = 1e-4;
// Here a man's 100 becomes an exponent of 10, an expected score of about 0.99995; at the lowest
// scale it becomes 0.01, about 0.5025.
constexpr double HIGHEST_SCALE = 0.1;

}  // namespace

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

double TrainingSet::evaluate(std::size_t i, const Weights& weights) const {
    const double opening_share = static_cast<double>(phases[i]) / FULL_PHASE;
    double opening = 0;
    double ending = 0;
    for (int term = 0; term < TERM_COUNT; ++term) {
        opening += weights[term] * terms[i][term];
        ending += weights[TERM_COUNT + term] * terms[i][term];
    }
    return opening * opening_share + ending * (1 - opening_share);
}

// The evaluation is linear in the weights, so its slope along one is the term's count times the
// phase's share. With a count of 2, three quarters of the full phase and a factor of 4, the
// opening entry grows by 6 and the ending entry by 2. Adding lets many positions sum into one
// gradient.
void TrainingSet::add_slope(std::size_t i, double factor, Weights& gradient) const {
    const double opening_share = static_cast<double>(phases[i]) / FULL_PHASE;
    for (int term = 0; term < TERM_COUNT; ++term) {
        gradient[term] += factor * terms[i][term] * opening_share;
        gradient[TERM_COUNT + term] += factor * terms[i][term] * (1 - opening_share);
    }
}

void TrainingSet::add(const Board& board, float result) {
    Terms counted{};
    for_each_term(board,
                  [&](Term term, int value) { counted[term] = static_cast<std::int16_t>(counted[term] + value); });
    terms.push_back(counted);
    phases.push_back(static_cast<std::uint8_t>(phase_of(board)));
    results.push_back(result);
}

double fit_scale(const TrainingSet& set, const Weights& weights) {
    return tuner::fit_scale(set, weights, LOWEST_SCALE, HIGHEST_SCALE);
}

bool read_positions(const std::string& path, TrainingSet& set, ReadCounts& counts, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    while (std::getline(file, line)) {
        ++counts.lines;
        const std::size_t space = line.find(' ');
        const std::string label = line.substr(0, space);
        std::string reason;
        const std::optional<Board> board =
            space == std::string::npos ? std::nullopt : parse_position(line.substr(space + 1), reason);
        if (!board || (label != "1" && label != "0.5" && label != "0")) {
            ++counts.unreadable;
            continue;
        }
        // The order decides the count: a position with few pieces and a capture goes to
        // in_database alone.
        if (count_squares(board->occupied()) <= ENDGAME_MAX_PIECES) {
            ++counts.in_database;
            continue;
        }
        if (has_capture(*board)) {
            ++counts.not_quiet;
            continue;
        }
        set.add(*board, label == "1" ? 1.0F : label == "0" ? 0.0F : 0.5F);
        ++counts.kept;
    }
    return true;
}

}  // namespace checkers_tuning
