// Writes the positions of games kept as PGN with each engine's score after
// its move ({+0.35/12 0.105s}, as OpenBench's data generation and other
// match runners write them) as selfplay_positions --scores writes its own,
// for pack_positions:
//
//   pgn_positions --pgn FILE... [--out FILE]
//
// Each game begins with a line "# game FILE-N"; each position before a move
// with a score short of a win, the side to move not in check and the move
// no capture or promotion, is a line "RESULT SCORE FEN", both for white.
// Games without a result, and those that do not read (a reason is printed),
// are left out.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chess/pgn.h"
#include "option_table.h"
#include "pgn_scores.h"

namespace {

struct Settings {
    std::vector<std::string> pgn;
    std::string out;
};

constexpr std::string_view USAGE = "usage: pgn_positions --pgn FILE... [--out FILE]";

tool_cli::OptionTable option_table(Settings& settings) {
    using tool_cli::Takes;
    return {
        "pgn_positions",
        std::string(USAGE) +
            "\n\nWrites the quiet positions of PGN games with the engines' scores after their\n"
            "moves ({+0.35/12 0.1s}) as selfplay_positions --scores does, for pack_positions.\n",
        {
            {"--pgn", Takes::WORDS, "FILE...", "files of games", tool_cli::words(settings.pgn)},
            {"--out", Takes::VALUE, "FILE", "append to FILE, not to the standard output", tool_cli::text(settings.out)},
        }};
}

}  // namespace

int main(int argc, char* argv[]) {
    Settings settings;
    const tool_cli::OptionTable table = option_table(settings);
    if (const std::optional<int> status = tool_cli::read_command_line(table, argc, argv)) {
        return *status;
    }
    if (settings.pgn.empty()) return tool_cli::command_line_error(table.program, std::string(USAGE));
    std::ofstream file;
    if (!settings.out.empty()) {
        file.open(settings.out, std::ios::app);
        if (!file) {
            std::cerr << "pgn_positions: cannot write " << settings.out << "\n";
            return 1;
        }
    }
    std::ostream& out = settings.out.empty() ? std::cout : file;
    std::size_t games = 0;
    std::size_t positions = 0;
    std::size_t unread = 0;
    for (const std::string& path : settings.pgn) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::cerr << "pgn_positions: cannot read " << path << "\n";
            return 1;
        }
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        const std::string stem = std::filesystem::path(path).filename().string();
        int number = 0;
        for (const std::string_view game_text : network_training::split_pgn_games(text)) {
            ++number;
            std::string error;
            const std::optional<tornval::chess::PgnGame> game = tornval::chess::read_pgn(game_text, error);
            if (!game) {
                std::cerr << "pgn_positions: " << path << ", game " << number << ": " << error << "\n";
                ++unread;
                continue;
            }
            const std::size_t written =
                network_training::write_scored_positions(*game, stem + "-" + std::to_string(number), out);
            if (game->result != "*") ++games;
            positions += written;
        }
    }
    out.flush();
    if (!out) {
        std::cerr << "pgn_positions: cannot write the positions\n";
        return 1;
    }
    std::fprintf(stderr, "%zu games, %zu positions written, %zu games unreadable\n", games, positions, unread);
    return 0;
}
