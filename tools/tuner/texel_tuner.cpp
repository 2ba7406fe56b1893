// Tunes tornval's chess evaluation weights on positions labelled by the
// results of the games they come from (Texel's method):
//
//   texel_tuner --data FILE... [--epochs N] [--rate R] [--k K]
//               [--tune-material] [--out FILE]
//
// Only quiet positions count (see is_quiet). Every tenth game (or, in files
// without "# game" lines, every tenth block of a thousand positions) is held
// back: the fit stops once it no longer carries over to them, and keeps the
// weights that predicted them best. The weights start from those the engine
// was built with; the result is written as the source of evaluation_weights.cpp.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "chess_tuning.h"
#include "common/atomic_file.h"

namespace {

// Without game lines, positions are held back in blocks, so that the
// positions of one game (written one after another) mostly stay on one side.
constexpr std::size_t HELD_BACK_BLOCK = 1000;

struct Settings {
    std::vector<std::string> data;
    // Material is kept as it is unless asked, so that the scale of the scores
    // stays put. A tenth of a centipawn a step: larger steps fit the games'
    // noise within a few epochs, before the held-back games can call a halt.
    tuner::DescentSettings tuning{.epochs = 2000, .learning_rate = 0.1, .first_free = chess_tuning::MATERIAL_END};
    double k = 0;  // 0: fitted
    std::string out;
};

bool read_settings(int argc, char* argv[], Settings& settings, std::string& error) {
    for (int at = 1; at < argc; ++at) {
        const std::string option = argv[at];
        const auto value = [&]() -> std::string {
            if (at + 1 >= argc) {
                error = option + " needs a value";
                return {};
            }
            return argv[++at];
        };
        try {
            if (option == "--data") {
                while (at + 1 < argc && std::string(argv[at + 1]).rfind("--", 0) != 0) {
                    settings.data.emplace_back(argv[++at]);
                }
            } else if (option == "--epochs") {
                settings.tuning.epochs = std::stoi(value());
            } else if (option == "--rate") {
                settings.tuning.learning_rate = std::stod(value());
            } else if (option == "--k") {
                settings.k = std::stod(value());
            } else if (option == "--tune-material") {
                settings.tuning.first_free = 0;
            } else if (option == "--out") {
                settings.out = value();
            } else {
                error = "unknown option " + option;
            }
        } catch (const std::exception&) {
            error = option + " needs a number";
        }
        if (!error.empty()) return false;
    }
    if (settings.data.empty()) {
        error = "usage: texel_tuner --data FILE... [--epochs N] [--rate R] [--k K] [--tune-material] [--out FILE]";
        return false;
    }
    return true;
}

void report(const tuner::DescentProgress& progress) {
    std::fprintf(stderr, "epoch %d: loss %.6f, held back %.6f\n", progress.epoch, progress.loss,
                 progress.held_back_loss);
}

}  // namespace

int main(int argc, char* argv[]) {
    Settings settings;
    std::string error;
    if (!read_settings(argc, argv, settings, error)) {
        std::cerr << "texel_tuner: " << error << "\n";
        return 2;
    }
    chess_tuning::Dataset training;
    chess_tuning::Dataset held_back;
    std::size_t read = 0;
    std::size_t skipped = 0;
    std::size_t games = 0;
    for (const std::string& path : settings.data) {
        std::ifstream file(path);
        if (!file) {
            std::cerr << "texel_tuner: cannot read " << path << "\n";
            return 1;
        }
        std::string line;
        while (std::getline(file, line)) {
            if (line.starts_with(chess_tuning::GAME_LINE)) {
                ++games;
                continue;
            }
            const std::optional<chess_tuning::LabelledPosition> labelled = chess_tuning::parse_labelled_line(line);
            const std::size_t group = games > 0 ? games : read / HELD_BACK_BLOCK;
            chess_tuning::Dataset& target = group % 10 == 9 ? held_back : training;
            if (labelled && chess_tuning::is_quiet(labelled->position) &&
                target.add(labelled->position, labelled->result)) {
                ++read;
            } else {
                ++skipped;
            }
        }
    }
    std::fprintf(stderr, "%zu positions to fit, %zu held back, %zu lines skipped\n", training.size(), held_back.size(),
                 skipped);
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
