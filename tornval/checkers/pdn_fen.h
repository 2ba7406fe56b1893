#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "checkers/board.h"

// The FEN of Portable Draughts Notation: "B:W21,22,K30:B1,2,K9" gives the
// side to move (B or W), then PDN White's and PDN Black's pieces by square
// number, kings marked with K. PDN's Black is this engine's first side.
namespace tornval::checkers {

// The position in PDN's FEN form, squares ascending.
[[nodiscard]] std::string format_pdn_fen(const Board& board);

// Reads a FEN of PDN (square ranges such as "1-12" allowed); nothing, with
// error set, when it is malformed or no legal position.
[[nodiscard]] std::optional<Board> parse_pdn_fen(std::string_view text, std::string& error);

}  // namespace tornval::checkers
