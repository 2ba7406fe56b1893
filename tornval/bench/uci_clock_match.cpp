// Plays tornval against itself over UCI on a clock and reports the time each
// side has left, to show that clock time management never loses on time:
//   uci_clock_match [GAMES [TORNVAL [MOVES [SECONDS [INCREMENT_MS]]]]]
// Defaults: 5 games of 40 moves per side at 10 s + 100 ms per move, with
// build/bin/tornval beside this program. Each game starts from one of a few
// openings; the referee's clock runs from writing "go" to reading
// "bestmove". Exits 1 when a side ran out of time or an engine failed.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "chess/movegen.h"
#include "chess/position.h"
#include "uci/uci_command.h"
#include "uci/uci_engine_link.h"

namespace {

using tornval::uci::UciEngineLink;
using Clock = std::chrono::steady_clock;

constexpr int STARTUP_MS = 10000;
// Beyond its clock, how long an engine may take before it counts as hung.
constexpr std::int64_t HUNG_AFTER_MS = 5000;

const std::array<const char*, 5> OPENINGS = {"e2e4 e7e5", "d2d4 d7d5", "c2c4 e7e5", "e2e4 c7c5", "g1f3 g8f6"};

bool start(UciEngineLink& engine, const std::string& program) {
    process::Launch launch;
    launch.program = program;
    launch.arguments = {"--uci"};
    std::string error;
    if (!engine.process().start(launch, error)) {
        std::fprintf(stderr, "cannot start %s: %s\n", program.c_str(), error.c_str());
        return false;
    }
    return engine.introduce(std::chrono::milliseconds(STARTUP_MS)) == UciEngineLink::Wait::ANSWERED;
}

struct GameResult {
    std::array<std::int64_t, 2> left_ms;
    int moves_played = 0;  // full moves of the engines
    std::string ending;    // empty when all moves were played
};

// One game from an opening; each side's clock is charged from "go" to "bestmove".
std::optional<GameResult> play_game(std::array<UciEngineLink, 2>& engines, const std::string& opening, int moves,
                                    std::int64_t clock_ms, std::int64_t increment_ms) {
    tornval::chess::Position pos;
    std::string history;
    for (const std::string& text : tornval::uci::split_words(opening)) {
        pos.make_move(*tornval::chess::parse_uci_move(pos, text));
        history += (history.empty() ? "" : " ") + text;
    }
    for (UciEngineLink& engine : engines) {
        engine.send("ucinewgame");
        if (engine.synchronise(std::chrono::milliseconds(STARTUP_MS)) != UciEngineLink::Wait::ANSWERED) {
            return std::nullopt;
        }
    }
    GameResult result{{clock_ms, clock_ms}, 0, {}};
    for (int ply = 0; ply < 2 * moves; ++ply) {
        if (tornval::chess::count_legal(pos) == 0) {
            result.ending = pos.in_check() ? "checkmate" : "stalemate";
            return result;
        }
        const int side = pos.side_to_move() == tornval::chess::WHITE ? 0 : 1;
        UciEngineLink& engine = engines[std::size_t(side)];
        engine.send("position startpos moves " + history);
        const auto started = Clock::now();
        engine.send("go wtime " + std::to_string(result.left_ms[0]) + " btime " + std::to_string(result.left_ms[1]) +
                    " winc " + std::to_string(increment_ms) + " binc " + std::to_string(increment_ms));
        std::string best;
        const auto deadline = started + std::chrono::milliseconds(result.left_ms[std::size_t(side)] + HUNG_AFTER_MS);
        if (engine.read_best_move(deadline, nullptr, best) != UciEngineLink::Wait::ANSWERED) {
            std::fprintf(stderr, "no bestmove from %s\n", side == 0 ? "white" : "black");
            return std::nullopt;
        }
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
        result.left_ms[std::size_t(side)] -= spent;
        if (result.left_ms[std::size_t(side)] <= 0) {
            result.ending = std::string(side == 0 ? "white" : "black") + " lost on time";
            return result;
        }
        result.left_ms[std::size_t(side)] += increment_ms;
        const auto move = tornval::chess::parse_uci_move(pos, best);
        if (!move) {
            std::fprintf(stderr, "illegal bestmove: bestmove %s\n", best.c_str());
            return std::nullopt;
        }
        pos.make_move(*move);
        history += " " + best;
        result.moves_played = ply / 2 + 1;
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::atoi(argv[1]) : 5;
    const std::string program =
        argc > 2 ? argv[2] : (std::filesystem::canonical("/proc/self/exe").parent_path() / "tornval").string();
    const int moves = argc > 3 ? std::atoi(argv[3]) : 40;
    const std::int64_t clock_ms = argc > 4 ? std::int64_t(std::atof(argv[4]) * 1000) : 10000;
    const std::int64_t increment_ms = argc > 5 ? std::atoll(argv[5]) : 100;
    if (games < 1 || moves < 1 || clock_ms < 1 || increment_ms < 0) {
        std::fprintf(stderr, "usage: uci_clock_match [GAMES [TORNVAL [MOVES [SECONDS [INCREMENT_MS]]]]]\n");
        return 2;
    }
    std::array<UciEngineLink, 2> engines;
    if (!start(engines[0], program) || !start(engines[1], program)) return 1;

    std::printf("%d games of %d moves at %.1f s + %lld ms, %s against itself\n", games, moves, double(clock_ms) / 1000,
                static_cast<long long>(increment_ms), program.c_str());
    bool all_in_time = true;
    std::int64_t least_left = clock_ms;
    for (int game = 0; game < games; ++game) {
        const std::string opening = OPENINGS[std::size_t(game) % OPENINGS.size()];
        const std::optional<GameResult> result = play_game(engines, opening, moves, clock_ms, increment_ms);
        if (!result) return 1;
        std::printf("game %d (%s): %d moves, white %.3f s left, black %.3f s left%s%s\n", game + 1, opening.c_str(),
                    result->moves_played, double(result->left_ms[0]) / 1000, double(result->left_ms[1]) / 1000,
                    result->ending.empty() ? "" : ", ", result->ending.c_str());
        std::fflush(stdout);
        all_in_time = all_in_time && result->ending.find("time") == std::string::npos;
        least_left = std::min({least_left, result->left_ms[0], result->left_ms[1]});
    }
    std::printf("least time left on a clock: %.3f s; %s\n", double(least_left) / 1000,
                all_in_time ? "no side lost on time" : "A SIDE LOST ON TIME");
    return all_in_time ? 0 : 1;
}
