// Tunes tornval's chess evaluation weights on positions labelled by the
// results of the games they come from, or by a blend of those and a
// search's scores (score_positions), by Texel's method:
//
//   texel_tuner --data FILE... [--epochs N] [--rate R] [--k K]
//               [--tune-material | --from GROUP] [--out FILE]
//
// Only quiet positions count (see is_quiet). Every tenth game (or, in files
// without "# game" lines, every tenth block of a thousand positions) is held
// back: the fit stops once it no longer carries over to them, and keeps the
// weights that predicted them best. The weights start from those the engine
// was built with; the result is written as the source of evaluation_weights.cpp.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chess_tuning.h"
#include "common/atomic_file.h"
#include "held_back_games.h"
#include "option_table.h"

namespace {

struct Settings {
    std::vector<std::string> data;
    // Material is kept as it is unless asked, so that the scale of the scores
    // stays put. A tenth of a centipawn a step: larger steps fit the games'
    // noise within a few epochs, before the held-back games can call a halt.
    tuner::DescentSettings tuning{.epochs = 2000, .learning_rate = 0.1, .first_free = chess_tuning::MATERIAL_END};
    double k = 0;  // 0: fitted
    std::string out;
};

constexpr std::string_view USAGE =
    "usage: texel_tuner --data FILE... [--epochs N] [--rate R] [--k K] [--tune-material | --from GROUP]\n"
    "                   [--out FILE]";

tool_cli::OptionTable option_table(Settings& settings) {
    using tool_cli::Takes;
    return {
        "texel_tuner",
        std::string(USAGE) +
            "\n\nTunes tornval's chess evaluation weights on positions labelled with their\n"
            "games' results (or with blends of results and scores), holding back every\n"
            "tenth game, and writes them as the source of\n"
            "tornval/chess/evaluation_weights.cpp.\n",
        {
            {"--data", Takes::WORDS, "FILE...", "files of labelled positions (selfplay_positions, score_positions)",
             tool_cli::words(settings.data)},
            {"--epochs", Takes::VALUE, "N", "the most epochs of descent (2000)",
             tool_cli::whole_number(settings.tuning.epochs, 0, 100000000)},
            {"--rate", Takes::VALUE, "R", "the learning rate (0.1)", tool_cli::decimal(settings.tuning.learning_rate)},
            {"--k", Takes::VALUE, "K", "the scale of scores to results (fitted)", tool_cli::decimal(settings.k)},
            {"--tune-material", Takes::NOTHING, "", "tune the material too",
             [&settings](const std::vector<std::string>&) {
                 settings.tuning.first_free = 0;
                 return std::string();
             }},
            {"--from", Takes::VALUE, "GROUP", "tune only this group of weights and those after it",
             [&settings](const std::vector<std::string>& words) {
                 const std::optional<std::size_t> first = chess_tuning::first_weight_of_group(words.front());
                 if (!first) return "no group of weights is called " + words.front();
                 settings.tuning.first_free = *first;
                 return std::string();
             }},
            {"--out", Takes::VALUE, "FILE", "write the source there, not to the standard output",
             tool_cli::text(settings.out)},
        }};
}

void report(const tuner::DescentProgress& progress) {
    std::fprintf(stderr, "epoch %d: loss %.6f, held back %.6f\n", progress.epoch, progress.loss,
                 progress.held_back_loss);
}

}  // namespace

int main(int argc, char* argv[]) {
    Settings settings;
    const tool_cli::OptionTable table = option_table(settings);
    if (const std::optional<int> status = tool_cli::read_command_line(table, argc, argv)) {
        return *status;
    }
    if (settings.data.empty()) {
        return tool_cli::command_line_error(table.program, std::string(USAGE));
    }
    chess_tuning::Dataset training;
    chess_tuning::Dataset held_back;
    chess_tuning::HeldBackGamesReader reader;
    for (const std::string& path : settings.data) {
        std::ifstream file(path);
        if (!file) {
            std::cerr << "texel_tuner: cannot read " << path << "\n";
            return 1;
        }
        reader.read(file, training, held_back);
    }
    std::fprintf(stderr, "%zu positions to fit, %zu held back, %zu lines skipped\n", training.size(), held_back.size(),
                 reader.skipped());
    tuner::Weights weights = chess_tuning::weights_of(tornval::chess::TUNED_WEIGHTS);
    const double k = settings.k > 0 ? settings.k : chess_tuning::fit_k(training, weights);
    const double scale = chess_tuning::scale_of_k(k);
    std::fprintf(stderr, "k %.4f: loss %.6f, held back %.6f\n", k, tuner::loss(training, weights, scale),
                 tuner::loss(held_back, weights, scale));
    settings.tuning.held_back = held_back.size() > 0 ? &held_back : nullptr;
    const int kept_epoch = tuner::descend(training, weights, scale, settings.tuning, report);
    std::fprintf(stderr, "kept the weights of epoch %d\n", kept_epoch);
    const tornval::chess::EvaluationWeights result = chess_tuning::rounded(weights);
    const tuner::Weights exact = chess_tuning::weights_of(result);
    std::fprintf(stderr, "rounded: loss %.6f, held back %.6f\n", tuner::loss(training, exact, scale),
                 tuner::loss(held_back, exact, scale));
    const std::string source = chess_tuning::weights_source(result);
    if (settings.out.empty()) {
        std::cout << source;
    } else {
        std::string write_error;
        if (!tornval::write_file_atomically(
                settings.out, settings.out + ".tmp", [&](std::ostream& out) { out << source; }, write_error)) {
            std::cerr << "texel_tuner: " << write_error << "\n";
            return 1;
        }
    }
    return 0;
}
