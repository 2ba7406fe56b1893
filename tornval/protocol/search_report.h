#pragma once

#include <string>
#include <string_view>

#include "game.h"

namespace tornval::protocol {

// The fields of a report in the order both protocols write them, each after
// a blank: depth, seldepth, multipv, score ("cp N", or mate_word and the
// moves) with its bound, wdl, nodes, nps, hashfull, time, currmove and
// currmovenumber; those the report lacks are left out, and so is its line
// of play.
[[nodiscard]] std::string report_fields(const SearchInfo& info, std::string_view mate_word);

// A report as tornval's own protocol writes it: "# depth 12 seldepth 24
// score cp -21 nodes 1193017 nps 1149342 hashfull 97 time 1038 line 1... e5
// 2. Nf3 pv e7e5 g1f3", where "line" is the line of play in the game's
// notation, numbered from the game's current position, as far as its moves
// are legal (left out when the first is not), and "pv" the same moves as
// the report gives them; checkers writes a won position as "score win N". A
// message is "# TEXT".
[[nodiscard]] std::string depth_line(const SearchInfo& info, const Game& game);

}  // namespace tornval::protocol
