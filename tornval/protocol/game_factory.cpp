#include "protocol/game_factory.h"

#include "checkers/checkers_game.h"
#include "chess/chess_game.h"

namespace tornval::protocol {

namespace {

constexpr int MAX_CHESS_PERFT = 7;
constexpr int MAX_CHECKERS_PERFT = 11;

}  // namespace

std::unique_ptr<Game> make_game(std::string_view variant) {
    std::unique_ptr<Game> game;
    if (variant == CHESS) {
        game = std::make_unique<chess::ChessGame>();
    } else if (variant == CHECKERS) {
        game = std::make_unique<checkers::CheckersGame>();
    }
    return game;
}

std::string variant_for_program(std::string_view program_path) {
    const std::size_t slash = program_path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? program_path : program_path.substr(slash + 1);
    return std::string(name.find(CHECKERS) != std::string_view::npos ? CHECKERS : CHESS);
}

int max_perft_depth(std::string_view variant) { return variant == CHECKERS ? MAX_CHECKERS_PERFT : MAX_CHESS_PERFT; }

}  // namespace tornval::protocol
