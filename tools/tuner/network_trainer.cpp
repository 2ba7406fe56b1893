// Trains tornval's chess network on self-play positions with their
// searches' scores (selfplay_positions --scores) and writes it as the
// engine reads it:
//
//   network_trainer --data FILE... [--epochs N] [--rate R] [--batch N]
//                   [--result-weight W] [--threads N] [--seed S] --out FILE
//
// Every tenth game of each file is held back; after each epoch the loss on
// those games is measured, and the network that predicted them best so far
// is written to the output file (tornval/chess/network.bin is the one built
// into the engine).
#include <chrono>
#include <climits>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/atomic_file.h"
#include "network_training.h"
#include "option_table.h"

namespace {

namespace chess = tornval::chess;
namespace training = network_training;

struct Settings {
    std::vector<std::string> data;
    training::TrainingSettings training;
    double result_weight = 0.3;
    std::string out;
};

constexpr std::string_view USAGE =
    "usage: network_trainer --data FILE... [--epochs N] [--rate R] [--batch N] [--result-weight W]\n"
    "                       [--threads N] [--seed S] --out FILE";

tool_cli::OptionTable option_table(Settings& settings) {
    using tool_cli::Takes;
    return {"network_trainer",
            std::string(USAGE) +
                "\n\nTrains the chess network on self-play positions with their searches' scores\n"
                "(selfplay_positions --scores) and writes the network that predicts the held-back\n"
                "games best, after every epoch that improves on it.\n",
            {
                {"--data", Takes::WORDS, "FILE...", "files of scored positions", tool_cli::words(settings.data)},
                {"--epochs", Takes::VALUE, "N", "passes over the positions (20)",
                 tool_cli::whole_number(settings.training.epochs, 1, 100000)},
                {"--rate", Takes::VALUE, "R", "Adam's step at the start, falling to a hundredth (0.001)",
                 tool_cli::decimal(settings.training.learning_rate)},
                {"--batch", Takes::VALUE, "N", "positions a step (16384)",
                 tool_cli::whole_number(settings.training.batch, 1, INT_MAX)},
                {"--result-weight", Takes::VALUE, "W", "the share of the game's result in a label, 0 to 1 (0.3)",
                 [&settings](const std::vector<std::string>& words) {
                     std::string error = tool_cli::decimal(settings.result_weight)(words);
                     if (error.empty() && !(settings.result_weight >= 0 && settings.result_weight <= 1)) {
                         error = "the result's weight lies between 0 and 1";
                     }
                     return error;
                 }},
                {"--threads", Takes::VALUE, "N", "threads (the processors there are)",
                 tool_cli::whole_number(settings.training.threads, 1, 1024)},
                {"--seed", Takes::VALUE, "S", "the seed of the first weights and the order (1)",
                 tool_cli::whole_number(settings.training.seed, 0, LLONG_MAX)},
                {"--out", Takes::VALUE, "FILE", "the network file to write", tool_cli::text(settings.out)},
            }};
}

// Reads every file on its own thread; each counts its own games.
std::optional<training::TrainingData> read_files(const std::vector<std::string>& files, double result_weight) {
    std::vector<training::TrainingData> parts(files.size());
    std::vector<char> opened(files.size(), 0);
    std::vector<std::thread> readers;
    for (std::size_t f = 0; f < files.size(); ++f) {
        readers.emplace_back([&, f] {
            std::ifstream in(files[f]);
            if (!in) return;
            opened[f] = 1;
            std::size_t games = 0;
            training::read_training_data(in, result_weight, parts[f], games);
        });
    }
    for (std::thread& reader : readers) reader.join();
    training::TrainingData data;
    for (std::size_t f = 0; f < files.size(); ++f) {
        if (!opened[f]) {
            std::cerr << "network_trainer: cannot read " << files[f] << "\n";
            return std::nullopt;
        }
        data.training.insert(data.training.end(), parts[f].training.begin(), parts[f].training.end());
        data.held_back.insert(data.held_back.end(), parts[f].held_back.begin(), parts[f].held_back.end());
        data.skipped += parts[f].skipped;
        parts[f] = {};
    }
    return data;
}

bool write_network_file(const std::string& path, const chess::NetworkWeights& weights, std::string& error) {
    const std::vector<std::byte> bytes = chess::write_network(weights);
    return tornval::write_file_atomically(
        path, path + ".part",
        [&bytes](std::ostream& out) {
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        },
        error);
}

}  // namespace

int main(int argc, char* argv[]) {
    Settings settings;
    settings.training.threads = int(std::max(1u, std::thread::hardware_concurrency()));
    const tool_cli::OptionTable table = option_table(settings);
    if (const std::optional<int> status = tool_cli::read_command_line(table, argc, argv)) {
        return *status;
    }
    if (settings.data.empty() || settings.out.empty()) {
        return tool_cli::command_line_error(table.program, std::string(USAGE));
    }
    std::optional<training::TrainingData> data = read_files(settings.data, settings.result_weight);
    if (!data) return 1;
    std::fprintf(stderr, "%zu positions to train on, %zu held back, %zu lines skipped\n", data->training.size(),
                 data->held_back.size(), data->skipped);
    if (data->training.empty() || data->held_back.empty()) {
        std::cerr << "network_trainer: too few positions to train on and hold back\n";
        return 1;
    }
    training::FloatNetwork network(settings.training.seed);
    training::Trainer trainer(network, settings.training);
    double best = training::mean_loss(network, data->held_back, settings.training.threads);
    std::fprintf(stderr, "held-back loss at the start %.6f\n", best);
    for (int epoch = 0; epoch < settings.training.epochs; ++epoch) {
        const auto started = std::chrono::steady_clock::now();
        const double rate = training::rate_of_epoch(settings.training.learning_rate, epoch, settings.training.epochs);
        const double loss = trainer.epoch(data->training, rate);
        const double held_back = training::mean_loss(network, data->held_back, settings.training.threads);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const bool improved = held_back < best;
        std::fprintf(stderr, "epoch %d: rate %.6f, loss %.6f, held-back loss %.6f%s (%.1f s)\n", epoch + 1, rate, loss,
                     held_back, improved ? ", written" : "", seconds);
        if (improved) {
            best = held_back;
            std::string error;
            if (!write_network_file(settings.out, *network.quantised(), error)) {
                std::cerr << "network_trainer: " << error << "\n";
                return 1;
            }
        }
    }
    return 0;
}
