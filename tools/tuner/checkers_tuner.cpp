// Tunes the weights of tornval's checkers evaluation on positions labelled
// with the results of the games they came from:
//
//   checkers_tuner [--epochs N] [--rate R] [--output FILE] POSITIONS...
//
// POSITIONS are files the match runner wrote with --positions. The tuner
// keeps the quiet positions outside the endgame database, fits the scale
// that turns evaluations into expected scores for the weights the engine
// has now, then lowers the mean squared error between results and expected
// scores by gradient descent, starting from those weights. It prints the
// losses and the weights, and with --output writes them as the source file
// the engine is built with (tornval/checkers/evaluation_weights.cpp).
#include <cstdio>
#include <fstream>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "checkers_tuning.h"
#include "common/atomic_file.h"

namespace {

std::string weights_source(const tornval::checkers::EvaluationWeights& weights, const std::string& how) {
    using tornval::checkers::TERM_COUNT;
    using tornval::checkers::TERM_NAMES;
    std::ostringstream text;
    text << "#include \"checkers/evaluation_terms.h\"\n\nnamespace tornval::checkers {\n\n"
         << "// " << how << "\nconst EvaluationWeights TUNED_WEIGHTS{\n    // opening:";
    for (const auto* phase : {&weights.opening, &weights.ending}) {
        if (phase == &weights.ending) {
            text << "\n    // ending:";
        }
        text << "\n    {";
        for (int term = 0; term < TERM_COUNT; ++term) {
            text << (term == 0 ? "" : ", ") << (*phase)[term];
        }
        text << "},";
    }
    text << "\n    // terms:";
    for (int term = 0; term < TERM_COUNT; ++term) {
        text << (term % 6 == 0 ? "\n    //" : "") << " " << TERM_NAMES[term] << (term + 1 < TERM_COUNT ? "," : "");
    }
    text << "\n};\n\n}  // namespace tornval::checkers\n";
    return text.str();
}

}  // namespace

int main(int argc, char* argv[]) {
    int epochs = 2000;
    double rate = 0.5;
    std::string output;
    std::vector<std::string> files;
    for (int at = 1; at < argc; ++at) {
        const std::string word = argv[at];
        if ((word == "--epochs" || word == "--rate" || word == "--output") && at + 1 < argc) {
            const std::string value = argv[++at];
            try {
                if (word == "--epochs") {
                    epochs = std::stoi(value);
                } else if (word == "--rate") {
                    rate = std::stod(value);
                } else {
                    output = value;
                }
            } catch (const std::exception&) {
                std::cerr << "checkers_tuner: " << word << " needs a number\n";
                return 2;
            }
        } else if (word.rfind("--", 0) == 0) {
            std::cerr << "usage: checkers_tuner [--epochs N] [--rate R] [--output FILE] POSITIONS...\n";
            return 2;
        } else {
            files.push_back(word);
        }
    }
    checkers_tuning::TrainingSet set;
    checkers_tuning::ReadCounts counts;
    for (const std::string& file : files) {
        std::string error;
        if (!checkers_tuning::read_positions(file, set, counts, error)) {
            std::cerr << "checkers_tuner: " << error << "\n";
            return 1;
        }
    }
    std::printf(
        "%zu lines: %zu positions kept, %zu with a capture to make, %zu in the endgame database, %zu "
        "unreadable\n",
        counts.lines, counts.kept, counts.not_quiet, counts.in_database, counts.unreadable);
    if (set.size() == 0) {
        std::cerr << "checkers_tuner: no positions to learn from\n";
        return 1;
    }
    tuner::Weights weights = checkers_tuning::weights_of(tornval::checkers::TUNED_WEIGHTS);
    const double scale = checkers_tuning::fit_scale(set, weights);
    const double before = tuner::loss(set, weights, scale);
    std::printf("scale %.6f, loss of the engine's weights %.6f\n", scale, before);
    tuner::DescentSettings descent;
    descent.epochs = epochs;
    descent.learning_rate = rate;
    tuner::descend(set, weights, scale, descent, [](const tuner::DescentProgress& progress) {
        std::printf("epoch %d: loss %.6f\n", progress.epoch, progress.loss);
    });
    const tornval::checkers::EvaluationWeights result = checkers_tuning::rounded(weights);
    const double after = tuner::loss(set, checkers_tuning::weights_of(result), scale);
    std::printf("loss of the rounded weights %.6f (was %.6f)\n", after, before);
    std::ostringstream how;
    how << "Tuned by checkers_tuner on " << counts.kept << " positions of self-play games, " << epochs
        << " epochs: loss " << before << " -> " << after << ".";
    const std::string source = weights_source(result, how.str());
    std::cout << source;
    if (!output.empty()) {
        std::string write_error;
        if (!tornval::write_file_atomically(
                output, output + ".tmp", [&](std::ostream& out) { out << source; }, write_error)) {
            std::cerr << "checkers_tuner: " << write_error << "\n";
            return 1;
        }
    }
    return 0;
}
