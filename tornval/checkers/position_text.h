#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "checkers/board.h"

namespace tornval::checkers {

// The position as the board reads it: the placement from rank 8 to rank 1
// ("P"/"K" for the first side's men and kings, "p"/"k" for the other's,
// digits for empty runs, "/" between ranks), a space, and "w" or "b" for the
// side to move.
[[nodiscard]] std::string format_position(const Board& board);

// Whether a board can occur in a game: no square held twice, no man on its
// crowning row, at most 12 pieces a side. False with error set otherwise.
[[nodiscard]] bool check_board(const Board& board, std::string& error);

// Reads "PLACEMENT [w|b]" (the side defaults to "w"). Nothing, with error
// set, for a text that is not a legal draughts position: a malformed
// placement, a piece on a light square, a man on its crowning row, or more
// than 12 pieces a side.
[[nodiscard]] std::optional<Board> parse_position(std::string_view text, std::string& error);

}  // namespace tornval::checkers
