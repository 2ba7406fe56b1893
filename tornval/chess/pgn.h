#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chess/move.h"
#include "chess/position.h"

// Games as PGN text, the file format other chess programs read and write.
namespace tornval::chess {

struct PgnGame {
    // Tag pairs in file order, without SetUp and FEN (start says those).
    std::vector<std::pair<std::string, std::string>> tags;
    Position start;
    std::vector<Move> moves;
    // The comment after each move, without its braces (the first of several);
    // empty where none follows. read_pgn fills it; write_pgn writes none.
    std::vector<std::string> comments;
    // "1-0", "0-1", "1/2-1/2" or "*".
    std::string result = "*";

    // The value of a tag, empty when absent.
    [[nodiscard]] std::string tag(std::string_view name) const;
};

// The game as PGN: the seven standard tags first ("?" where absent), SetUp
// and FEN when the game does not begin at the standard start, then the moves
// in SAN with move numbers, wrapped before 80 columns, and the result.
[[nodiscard]] std::string write_pgn(const PgnGame& game);

// The first game of a PGN text. NAGs, variations, move numbers and
// annotation marks are skipped, comments kept beside their moves; every move
// must be legal. nullopt and a reason
// in error when the text holds no readable game, or a GameType tag names
// another game than chess (a PDN file of draughts).
[[nodiscard]] std::optional<PgnGame> read_pgn(std::string_view text, std::string& error);

}  // namespace tornval::chess
