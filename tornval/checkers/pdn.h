#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checkers/board.h"
#include "checkers/move.h"

// Portable Draughts Notation for English draughts: squares numbered 1 to 32,
// "11-15" for a step, "9x18x27" for a capture with every landing square, and
// a FEN tag such as "B:W21,K30:B1,2" for a set position. PDN calls the side
// that moves first Black: it is this engine's first side ("P", "w"). A result
// of "1-0" is a win for PDN's White, the side that moves second.
namespace tornval::checkers {

struct PdnGame {
    Board start = Board::start();
    bool set_up = false;  // the game starts from start rather than the usual position
    std::vector<Move> moves;
    std::string result = "*";
    std::string event = "?";
    std::string date = "????.??.??";
    std::string black = "?";  // the player of the side that moves first
    std::string white = "?";
};

// The game as PDN text, tags first, moves wrapped to lines of at most 80 characters.
[[nodiscard]] std::string write_pdn(const PdnGame& game);

// Reads the first game of a PDN text: tags, comments, variations, move
// numbers, annotations and results are understood; a capture may list every
// landing square, only the last one when that is unambiguous, or be split
// into one token per jump. Nothing, with error set, when the text holds no
// game of English draughts or a move is not legal.
[[nodiscard]] std::optional<PdnGame> read_pdn(std::string_view text, std::string& error);

// The squares of a move token: "11-15", "9x18x27", "1115" (two square
// numbers of two digits) or "c3-d4"; nothing for any other text.
[[nodiscard]] std::optional<std::vector<int>> parse_pdn_path(std::string_view token);

// Which of the legal moves a path of squares names. A capture's path may
// leave out landings, as long as the last square is the move's end.
struct PathMatch {
    std::optional<Move> move;     // the one move it names, preferring one with every landing written
    bool ambiguous = false;       // it fits more than one move
    bool starts_capture = false;  // it is the first hops of a longer capture
};
[[nodiscard]] PathMatch match_pdn_path(const MoveList& moves, const std::vector<int>& path);

// A move in PDN's numbers: "11-15" or "9x18x27".
[[nodiscard]] std::string pdn_move_text(const Move& move);

}  // namespace tornval::checkers
