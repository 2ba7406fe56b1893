// Plays tornval against itself over UCI on a clock and reports the time each
// side has left, to show that clock time management never loses on time:
//   uci_clock_match [GAMES [TORNVAL [MOVES [SECONDS [INCREMENT_MS]]]]]
// Defaults: 5 games of 40 moves per side at 10 s + 100 ms per move, with
// build/bin/tornval beside this program. Each game starts from one of a few
// openings and is played by the match runner's game loop and referee; the
// clock runs from writing "go" to reading "bestmove". Exits 1 when a side
// ran out of time or an engine failed.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chess/position.h"
#include "game_runner.h"
#include "option_table.h"
#include "uci/uci_command.h"
#include "uci_engine.h"

namespace {

const std::array<const char*, 5> OPENINGS = {"e2e4 e7e5", "d2d4 d7d5", "c2c4 e7e5", "e2e4 c7c5", "g1f3 g8f6"};

struct Settings {
    int games = 5;
    std::string program;
    int moves = 40;
    double seconds = 10;
    long long increment_ms = 100;
};

tool_cli::OptionTable option_table(Settings& settings) {
    using tool_cli::Takes;
    return {
        "uci_clock_match",
        "usage: uci_clock_match [GAMES [TORNVAL [MOVES [SECONDS [INCREMENT_MS]]]]]\n\n"
        "Plays tornval against itself over UCI on a clock and reports the time each\n"
        "side has left; exits 1 when a side ran out of time or an engine failed.\n",
        {
            {"GAMES", Takes::VALUE, "", "games to play (5)", tool_cli::whole_number(settings.games, 1, 100000)},
            {"TORNVAL", Takes::VALUE, "", "the engine (tornval beside this program)", tool_cli::text(settings.program)},
            {"MOVES", Takes::VALUE, "", "moves of each side in a game (40)",
             tool_cli::whole_number(settings.moves, 1, 100000)},
            {"SECONDS", Takes::VALUE, "", "each side's time (10)", tool_cli::decimal(settings.seconds)},
            {"INCREMENT_MS", Takes::VALUE, "", "added after each move (100)",
             tool_cli::whole_number(settings.increment_ms, 0, 3600000)},
        }};
}

// The moves of an opening line, each a whole move as the referee takes it.
std::vector<std::vector<std::string>> opening_moves(const std::string& line) {
    std::vector<std::vector<std::string>> moves;
    for (const std::string& move : tornval::split_words(line)) {
        moves.push_back({move});
    }
    return moves;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    settings.program = (std::filesystem::canonical("/proc/self/exe").parent_path() / "tornval").string();
    const tool_cli::OptionTable table = option_table(settings);
    if (const std::optional<int> status = tool_cli::read_command_line(table, argc, argv)) {
        return *status;
    }
    match::TimeControl control;
    control.kind = match::TimeControl::Kind::CLOCK;
    control.base_ms = static_cast<std::int64_t>(settings.seconds * 1000);
    control.increment_ms = settings.increment_ms;
    if (control.base_ms < 1) {
        return tool_cli::command_line_error(table.program, "SECONDS must leave a clock of at least 1 ms");
    }
    std::array<std::unique_ptr<match::Engine>, 2> engines;
    for (const int side : {0, 1}) {
        match::EngineSetup engine_setup;
        engine_setup.name = side == 0 ? "white" : "black";
        engine_setup.command = settings.program + " --uci";
        engine_setup.protocol = "uci";
        engines[side] = std::make_unique<match::UciEngine>(engine_setup);
        std::string error;
        if (!engines[side]->start(control, error)) {
            std::fprintf(stderr, "cannot start %s: %s\n", settings.program.c_str(), error.c_str());
            return 1;
        }
    }

    std::printf("%d games of %d moves at %.1f s + %lld ms, %s against itself\n", settings.games, settings.moves,
                double(control.base_ms) / 1000, settings.increment_ms, settings.program.c_str());
    bool all_in_time = true;
    std::int64_t least_left = control.base_ms;
    for (int game = 0; game < settings.games; ++game) {
        const std::string opening = OPENINGS[std::size_t(game) % OPENINGS.size()];
        match::GameSetup setup;
        setup.variant = "chess";
        setup.opening = std::string(tornval::chess::START_FEN);
        setup.opening_moves = opening_moves(opening);
        setup.control = control;
        setup.rules.max_plies = 2 * settings.moves;
        setup.time_margin_ms = 0;
        const match::GameRecord record = match::play_game({engines[0].get(), engines[1].get()}, setup);
        if (!record.setup_error.empty() || record.engine_failed[0] || record.engine_failed[1]) {
            std::fprintf(stderr, "%s\n",
                         record.setup_error.empty() ? record.reason.c_str() : record.setup_error.c_str());
            return 1;
        }
        // A game that ran its full length has no ending to tell.
        const std::string ending = record.reason.rfind("ply cap", 0) == 0 ? "" : record.reason;
        const std::array<std::int64_t, 2>& left = record.clocks.remaining_ms;
        std::printf("game %d (%s): %d moves, white %.3f s left, black %.3f s left%s%s\n", game + 1, opening.c_str(),
                    (record.plies + 1) / 2, double(left[0]) / 1000, double(left[1]) / 1000, ending.empty() ? "" : ", ",
                    ending.c_str());
        std::fflush(stdout);
        all_in_time = all_in_time && ending.find(" lost on time") == std::string::npos;
        least_left = std::min({least_left, left[0], left[1]});
    }
    std::printf("least time left on a clock: %.3f s; %s\n", double(least_left) / 1000,
                all_in_time ? "no side lost on time" : "A SIDE LOST ON TIME");
    return all_in_time ? 0 : 1;
}
