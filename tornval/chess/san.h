#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "chess/move.h"
#include "chess/position.h"

// Standard algebraic notation: Nf3, exd5, e8=Q, O-O, Rad1, Qh4xe1+, Qf7#.
namespace tornval::chess {

// The SAN of the legal move m in pos, with "+" for check and "#" for mate.
[[nodiscard]] std::string to_san(const Position& pos, Move m);

// Whether text has the form of a SAN move, legal or not: an optional piece
// letter, an optional file and rank of departure, an optional x, the target
// square and for a pawn an optional promotion (=Q or Q), or castling (O-O,
// O-O-O, also with zeros); then any of +, #, ! and ?.
[[nodiscard]] bool has_san_form(std::string_view text);

// The legal move a SAN text stands for. Accepts trailing +, #, ! and ?,
// castling with letter O or digit 0, "=Q" or "Q" for promotions and, failing
// all that, coordinate moves (e2e4, e7e8q). nullopt when no legal move or
// more than one matches.
[[nodiscard]] std::optional<Move> parse_san(const Position& pos, std::string_view text);

}  // namespace tornval::chess
