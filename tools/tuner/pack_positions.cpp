// Converts the text of selfplay_positions --scores into one packed file of
// positions (packed_positions.h), which network_trainer reads from disk a
// piece at a time:
//
//   pack_positions --data FILE... --out FILE
//
// The files are taken in the order given, each counting its own games;
// every tenth game of each is marked as held back, as the trainer has
// always held them back. A line that is neither a position nor a game line
// is counted and left out. The output is written whole or not at all.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/atomic_file.h"
#include "option_table.h"
#include "packed_positions.h"

namespace {

namespace training = network_training;

struct Settings {
    std::vector<std::string> data;
    std::string out;
};

constexpr std::string_view USAGE = "usage: pack_positions --data FILE... --out FILE";

tool_cli::OptionTable option_table(Settings& settings) {
    using tool_cli::Takes;
    return {"pack_positions",
            std::string(USAGE) +
                "\n\nConverts scored positions (selfplay_positions --scores) into the packed file\n"
                "network_trainer reads, every tenth game of each file held back.\n",
            {
                {"--data", Takes::WORDS, "FILE...", "files of scored positions", tool_cli::words(settings.data)},
                {"--out", Takes::VALUE, "FILE", "the packed file to write", tool_cli::text(settings.out)},
            }};
}

}  // namespace

int main(int argc, char* argv[]) {
    Settings settings;
    const tool_cli::OptionTable table = option_table(settings);
    if (const std::optional<int> status = tool_cli::read_command_line(table, argc, argv)) {
        return *status;
    }
    if (settings.data.empty() || settings.out.empty()) {
        return tool_cli::command_line_error(table.program, std::string(USAGE));
    }
    std::vector<std::ifstream> inputs;
    for (const std::string& path : settings.data) {
        inputs.emplace_back(path);
        if (!inputs.back()) {
            std::cerr << "pack_positions: cannot read " << path << "\n";
            return 1;
        }
    }
    training::PackedCounts counts;
    bool read = true;
    std::string error;
    const bool written = tornval::write_file_atomically(
        settings.out, settings.out + ".part",
        [&](std::ostream& out) {
            training::PackedWriter writer(out);
            for (std::size_t f = 0; f < inputs.size(); ++f) {
                writer.add_text(inputs[f]);
                if (inputs[f].bad()) {
                    read = false;
                    out.setstate(std::ios::failbit);
                    return;
                }
                std::fprintf(stderr, "%s: %llu positions so far\n", settings.data[f].c_str(),
                             static_cast<unsigned long long>(writer.counts().positions));
            }
            writer.finish();
            counts = writer.counts();
        },
        error);
    if (!read) {
        std::cerr << "pack_positions: reading the positions failed\n";
        return 1;
    }
    if (!written) {
        std::cerr << "pack_positions: " << error << "\n";
        return 1;
    }
    std::fprintf(stderr, "%llu positions written (%llu held back), %llu lines skipped\n",
                 static_cast<unsigned long long>(counts.positions), static_cast<unsigned long long>(counts.held_back),
                 static_cast<unsigned long long>(counts.skipped));
    return 0;
}
