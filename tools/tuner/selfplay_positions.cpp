// Plays tornval against itself at a fixed number of nodes per move from
// openings of random moves, and writes the quiet positions of every game
// with the game's result, as the tuner reads them:
//
//   selfplay_positions --games N [--nodes N] [--random-plies N] [--seed S] [--scores] [--out FILE]
//
// Each game begins with a line "# game SEED-N", so that the tuner can hold
// back whole games; each position is a line "RESULT FEN", RESULT being 1,
// 0.5 or 0 for white, or with --scores "RESULT SCORE FEN", SCORE the
// search's score in centipawns for white (the network trainer's data). A position
// counts as quiet when the side to move is not in check and the search's
// move is no capture or promotion. Games whose random opening leaves one
// side far ahead are replaced. The games are played by the match runner's
// game loop: a game ends by the rules, or when the search has said for
// several moves that one side is winning or that the game is level after
// move 40.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "chess/chess_game.h"
#include "chess/movegen.h"
#include "chess_search_engine.h"
#include "chess_tuning.h"
#include "game_runner.h"
#include "option_table.h"

namespace {

namespace chess = tornval::chess;

struct Settings {
    int games = 0;
    std::uint64_t nodes = 8000;
    int random_plies = 8;
    unsigned seed = 1;
    bool scores = false;
    std::string out;
};

constexpr std::string_view USAGE =
    "usage: selfplay_positions --games N [--nodes N] [--random-plies N] [--seed S] [--scores] [--out FILE]";

tool_cli::OptionTable option_table(Settings& settings) {
    using tool_cli::Takes;
    return {
        "selfplay_positions",
        std::string(USAGE) +
            "\n\nPlays tornval against itself at a fixed number of nodes a move from openings of\n"
            "random moves and writes the quiet positions of every game with its result for\n"
            "white, each game after a line \"# game SEED-N\".\n",
        {
            {"--games", Takes::VALUE, "N", "games to play", tool_cli::whole_number(settings.games, 1, INT_MAX)},
            {"--nodes", Takes::VALUE, "N", "nodes a move (8000)", tool_cli::whole_number(settings.nodes, 1, LLONG_MAX)},
            {"--random-plies", Takes::VALUE, "N", "random plies that open a game, or one more (8)",
             tool_cli::whole_number(settings.random_plies, 0, 1000)},
            {"--seed", Takes::VALUE, "S", "the seed of the random openings (1)",
             tool_cli::whole_number(settings.seed, 0, UINT_MAX)},
            {"--scores", Takes::NOTHING, "", "write the search's score for white after the result",
             tool_cli::flag(settings.scores)},
            {"--out", Takes::VALUE, "FILE", "append to FILE, not to the standard output", tool_cli::text(settings.out)},
        }};
}

constexpr std::uint64_t OPENING_CHECK_NODES = 5000;
constexpr int OPENING_MAX_SCORE = 300;
// From this score the mover's search says its side is winning.
constexpr int DECISIVE_SCORE = 1000;

// How a game ends besides the rules: a draw after 400 plies; a win when
// both searches have agreed on the winner by DECISIVE_SCORE for four moves
// each; a draw when from move 41 on both have said for eight moves each
// that the game is level within a tenth of a pawn.
constexpr match::AdjudicationRules RULES{.max_plies = 400,
                                         .draw_from_move = 41,
                                         .draw_moves = 8,
                                         .draw_score = 10,
                                         .resign_moves = 4,
                                         .resign_score = DECISIVE_SCORE};

// A quiet position of a game and its search's score in centipawns for white.
struct ScoredPosition {
    std::string fen;
    int white_score = 0;
};

// One game: the quiet positions seen and white's result.
struct PlayedGame {
    std::vector<ScoredPosition> positions;
    std::string_view result;  // "1", "0.5" or "0"
    std::string error;        // why the game could not be played
};

// The result for white of a result ("1-0").
std::string_view white_result(const std::string& result) {
    if (result.rfind("1-0", 0) == 0) return "1";
    if (result.rfind("0-1", 0) == 0) return "0";
    return "0.5";
}

// The moves of an opening of plies random moves; nothing when they end the
// game or a short search finds one side far ahead after them.
std::optional<std::vector<std::vector<std::string>>> random_opening(std::mt19937_64& random,
                                                                    match::ChessSearchEngine& engine, int plies) {
    chess::ChessGame game;
    std::vector<std::uint64_t> keys;
    std::vector<std::vector<std::string>> moves;
    for (int ply = 0; ply < plies; ++ply) {
        chess::MoveList legal;
        chess::generate_legal(game.position(), legal);
        if (legal.empty()) return std::nullopt;
        const chess::Move move = legal[int(random() % std::uint64_t(legal.size()))];
        keys.push_back(game.position().key());
        moves.push_back({move.to_uci()});
        std::string error;
        game.play_move(move.to_uci(), error);
        if (game.game_end().over) return std::nullopt;
    }
    const chess::SearchResult check = engine.search(game.position(), keys, OPENING_CHECK_NODES);
    if (!check.score || std::abs(*check.score) > OPENING_MAX_SCORE) return std::nullopt;
    return moves;
}

// Whether the position (a FEN) the mover was asked in is data: its search
// scored it short of a win, the side to move is not in check and the move
// chosen is no capture or promotion.
bool is_quiet_choice(const std::string& position, const match::EngineReply& reply) {
    if (!reply.score || std::abs(*reply.score) >= DECISIVE_SCORE) return false;
    std::string error;
    const std::optional<chess::Position> pos = chess::Position::from_fen(position, error);
    if (!pos || pos->in_check()) return false;
    const std::optional<chess::Move> move = chess::parse_uci_move(*pos, reply.moves.at(0));
    return move && !move->is_capture() && !move->is_promotion();
}

PlayedGame play(std::mt19937_64& random, match::ChessSearchEngine& engine, const match::TimeControl& control,
                int random_plies) {
    std::optional<std::vector<std::vector<std::string>>> opening;
    while (!(opening = random_opening(random, engine, random_plies + int(random() % 2)))) {
    }
    match::GameSetup setup;
    setup.variant = "chess";
    setup.opening = std::string(chess::START_FEN);
    setup.control = control;
    setup.rules = RULES;
    setup.opening_moves = *opening;
    PlayedGame played;
    const match::GameRecord record = match::play_game(
        {&engine, &engine}, setup, [&](const std::string& position, int, const match::EngineReply& reply) {
            if (is_quiet_choice(position, reply)) {
                // The score is the mover's; the FEN's second field names the mover.
                const bool white_moves = position.find(" w ") != std::string::npos;
                played.positions.push_back({position, white_moves ? *reply.score : -*reply.score});
            }
        });
    engine.clear();
    played.result = white_result(record.result);
    if (!record.setup_error.empty()) {
        played.error = record.setup_error;
    } else if (record.engine_failed[0] || record.engine_failed[1]) {
        played.error = record.reason;
    }
    return played;
}

}  // namespace

int main(int argc, char* argv[]) {
    Settings settings;
    const tool_cli::OptionTable table = option_table(settings);
    if (const std::optional<int> status = tool_cli::read_command_line(table, argc, argv)) {
        return *status;
    }
    if (settings.games == 0) {
        return tool_cli::command_line_error(table.program, std::string(USAGE));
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
    match::ChessSearchEngine engine("tornval");
    match::TimeControl control;
    control.kind = match::TimeControl::Kind::NODES;
    control.nodes = static_cast<std::int64_t>(settings.nodes);
    for (int game = 1; game <= settings.games; ++game) {
        const PlayedGame played = play(random, engine, control, settings.random_plies);
        if (!played.error.empty()) {
            std::cerr << "selfplay_positions: game " << game << ": " << played.error << "\n";
            return 1;
        }
        out << chess_tuning::GAME_LINE << " " << settings.seed << "-" << game << "\n";
        for (const ScoredPosition& position : played.positions) {
            out << played.result << " ";
            if (settings.scores) out << position.white_score << " ";
            out << position.fen << "\n";
        }
        out.flush();
        std::fprintf(stderr, "game %d/%d: %s, %zu positions\n", game, settings.games,
                     std::string(played.result).c_str(), played.positions.size());
    }
    return 0;
}
