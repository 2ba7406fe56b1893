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
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "checkers_tuning.h"
#include "common/atomic_file.h"
#include "option_table.h"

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

struct Settings {
    int epochs = 2000;
    double rate = 0.5;
    std::string output;
    std::vector<std::string> files;
};

tool_cli::OptionTable option_table(Settings& settings) {
    using tool_cli::Takes;
    return {"checkers_tuner",
            "usage: checkers_tuner [--epochs N] [--rate R] [--output FILE] POSITIONS...\n\n"
            "Tunes the weights of tornval's checkers evaluation on the quiet positions of\n"
            "files the match runner wrote with --positions, and prints them as the source\n"
            "of tornval/checkers/evaluation_weights.cpp.\n",
            {
                {"POSITIONS", Takes::WORDS, "", "files of positions with their games' results",
                 tool_cli::words(settings.files)},
                {"--epochs", Takes::VALUE, "N", "epochs of descent (2000)",
                 tool_cli::whole_number(settings.epochs, 0, 100000000)},
                {"--rate", Takes::VALUE, "R", "the learning rate (0.5)", tool_cli::decimal(settings.rate)},
                {"--output", Takes::VALUE, "FILE", "also write the source there", tool_cli::text(settings.output)},
            }};
}

}  // namespace

int main(int argc, char* argv[]) {
    Settings settings;
    if (const std::optional<int> status = tool_cli::read_command_line(option_table(settings), argc, argv)) {
        return *status;
    }
    checkers_tuning::TrainingSet set;
    checkers_tuning::ReadCounts counts;
    for (const std::string& file : settings.files) {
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
    descent.epochs = settings.epochs;
    descent.learning_rate = settings.rate;
    tuner::descend(set, weights, scale, descent, [](const tuner::DescentProgress& progress) {
        std::printf("epoch %d: loss %.6f\n", progress.epoch, progress.loss);
    });
    const tornval::checkers::EvaluationWeights result = checkers_tuning::rounded(weights);
    const double after = tuner::loss(set, checkers_tuning::weights_of(result), scale);
    std::printf("loss of the rounded weights %.6f (was %.6f)\n", after, before);
    std::ostringstream how;
    how << "Tuned by checkers_tuner on " << counts.kept << " positions of self-play games, " << settings.epochs
        << " epochs: loss " << before << " -> " << after << ".";
    const std::string source = weights_source(result, how.str());
    std::cout << source;
    if (!settings.output.empty()) {
        std::string write_error;
        if (!tornval::write_file_atomically(
                settings.output, settings.output + ".tmp", [&](std::ostream& out) { out << source; }, write_error)) {
            std::cerr << "checkers_tuner: " << write_error << "\n";
            return 1;
        }
    }
    return 0;
}
