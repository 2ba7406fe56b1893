// Plays tornval against itself at a fixed number of nodes per move from
// openings of random moves, and writes the quiet positions of every game
// with the game's result, as the tuner reads them:
//
//   selfplay_positions --games N [--nodes N] [--random-plies N] [--seed S] [--out FILE]
//
// Each game begins with a line "# game SEED-N", so that the tuner can hold
// back whole games; each position is a line "RESULT FEN", RESULT being 1,
// 0.5 or 0 for white. A position
// counts as quiet when the side to move is not in check and the search's
// move is no capture or promotion. Games whose random opening leaves one
// side far ahead are replaced. A game ends by the rules, or when the search
// has said for several moves that one side is winning or that the game is
// level after move 40.
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "chess/chess_game.h"
#include "chess/movegen.h"
#include "chess/search.h"
#include "chess_tuning.h"

namespace {

namespace chess = tornval::chess;

struct Settings {
    int games = 0;
    std::uint64_t nodes = 8000;
    int random_plies = 8;
    unsigned seed = 1;
    std::string out;
};

constexpr std::uint64_t OPENING_CHECK_NODES = 5000;
constexpr int OPENING_MAX_SCORE = 300;
constexpr int DECISIVE_SCORE = 1000;
constexpr int DECISIVE_PLIES = 8;
constexpr int LEVEL_SCORE = 10;
constexpr int LEVEL_PLIES = 16;
constexpr int LEVEL_FROM_PLY = 80;
constexpr int MAX_PLIES = 400;

struct Player {
    std::uint64_t nodes;
    std::atomic<bool> stop{false};
    chess::SearchTables tables{};

    chess::SearchResult move(const chess::Position& pos, const std::vector<std::uint64_t>& keys, std::uint64_t limit) {
        chess::SearchOptions options;
        options.timed = false;
        options.max_nodes = limit;
        return chess::search(pos, keys, options, stop, nullptr, tables);
    }
};

// One game: the quiet positions seen and white's result.
struct PlayedGame {
    std::vector<std::string> positions;
    std::string_view result;  // "1", "0.5" or "0"
};

// The result for white of a result line ("1-0 {White mates}").
std::string_view white_result(const std::string& line) {
    if (line.rfind("1-0", 0) == 0) return "1";
    if (line.rfind("0-1", 0) == 0) return "0";
    return "0.5";
}

bool random_opening(std::mt19937_64& random, Player& player, int plies, chess::ChessGame& game,
                    std::vector<std::uint64_t>& keys) {
    game.new_game();
    keys.clear();
    for (int ply = 0; ply < plies; ++ply) {
        chess::MoveList moves;
        chess::generate_legal(game.position(), moves);
        if (moves.empty()) return false;
        const chess::Move move = moves[int(random() % std::uint64_t(moves.size()))];
        keys.push_back(game.position().key());
        std::string error;
        game.play_move(move.to_uci(), error);
        if (game.game_end().over) return false;
    }
    const chess::SearchResult check = player.move(game.position(), keys, OPENING_CHECK_NODES);
    return check.score && std::abs(*check.score) <= OPENING_MAX_SCORE;
}

PlayedGame play(std::mt19937_64& random, Player& player, int random_plies) {
    chess::ChessGame game;
    std::vector<std::uint64_t> keys;
    while (!random_opening(random, player, random_plies + int(random() % 2), game, keys)) {
    }
    PlayedGame played;
    int decisive_run = 0;
    int decisive_sign = 0;
    int level_run = 0;
    for (int ply = 0;; ++ply) {
        const tornval::GameEnd end = game.game_end();
        if (end.over) {
            played.result = white_result(end.result_line);
            break;
        }
        if (ply >= MAX_PLIES) {
            played.result = "0.5";
            break;
        }
        const chess::Position& pos = game.position();
        const chess::SearchResult result = player.move(pos, keys, player.nodes);
        if (result.score) {
            const int white_score = pos.side_to_move() == chess::WHITE ? *result.score : -*result.score;
            const int sign = white_score >= DECISIVE_SCORE ? 1 : white_score <= -DECISIVE_SCORE ? -1 : 0;
            decisive_run = sign != 0 && sign == decisive_sign ? decisive_run + 1 : sign != 0 ? 1 : 0;
            decisive_sign = sign;
            level_run = ply >= LEVEL_FROM_PLY && std::abs(white_score) <= LEVEL_SCORE ? level_run + 1 : 0;
            if (!pos.in_check() && !result.best.is_capture() && !result.best.is_promotion() && sign == 0) {
                played.positions.push_back(pos.fen());
            }
            if (decisive_run >= DECISIVE_PLIES) {
                played.result = decisive_sign > 0 ? "1" : "0";
                break;
            }
            if (level_run >= LEVEL_PLIES) {
                played.result = "0.5";
                break;
            }
        }
        keys.push_back(pos.key());
        std::string error;
        game.play_move(result.best.to_uci(), error);
    }
    player.tables.clear();
    return played;
}

bool read_settings(int argc, char* argv[], Settings& settings, std::string& error) {
    for (int at = 1; at < argc; ++at) {
        const std::string option = argv[at];
        if (at + 1 >= argc) {
            error = option + " needs a value";
            return false;
        }
        const std::string value = argv[++at];
        try {
            if (option == "--games") {
                settings.games = std::stoi(value);
            } else if (option == "--nodes") {
                settings.nodes = std::stoull(value);
            } else if (option == "--random-plies") {
                settings.random_plies = std::stoi(value);
            } else if (option == "--seed") {
                settings.seed = unsigned(std::stoul(value));
            } else if (option == "--out") {
                settings.out = value;
            } else {
                error = "unknown option " + option;
                return false;
            }
        } catch (const std::exception&) {
            error = option + " needs a number";
            return false;
        }
    }
    if (settings.games <= 0 || settings.nodes == 0) {
        error = "usage: selfplay_positions --games N [--nodes N] [--random-plies N] [--seed S] [--out FILE]";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    Settings settings;
    std::string error;
    if (!read_settings(argc, argv, settings, error)) {
        std::cerr << "selfplay_positions: " << error << "\n";
        return 2;
    }
    std::ofstream file;
    if (!settings.out.empty()) {
        file.open(settings.out, std::ios::app);
        if (!file) {
            std::cerr << "selfplay_positions: cannot write " << settings.out << "\n";
            return 1;
        }
    }
    std::ostream& out = settings.out.empty() ? std::cout : file;
    std::mt19937_64 random(settings.seed);
    Player player{settings.nodes};
    for (int game = 1; game <= settings.games; ++game) {
        const PlayedGame played = play(random, player, settings.random_plies);
        out << chess_tuning::GAME_LINE << " " << settings.seed << "-" << game << "\n";
        for (const std::string& fen : played.positions) {
            out << played.result << " " << fen << "\n";
        }
        out.flush();
        std::fprintf(stderr, "game %d/%d: %s, %zu positions\n", game, settings.games,
                     std::string(played.result).c_str(), played.positions.size());
    }
    return 0;
}
