#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "chess/pgn.h"

// The network trainer's positions from games kept as PGN by a match
// runner that writes each engine's score after its move, "{+0.35/12
// 0.105s}" (the score in pawns for the side that moved, its depth, its
// time): the games of an engine-testing framework's data generation.
namespace network_training {

// The score in centipawns for the side that moved of a comment
// "+0.35/12 ..." ("-1.20/9", "0.00/14"); nothing for a mate ("+M5"), a
// book move ("book") or a comment without a score.
[[nodiscard]] std::optional<int> score_of_comment(std::string_view comment);

// The games of a PGN text, each from its first tag to the next game's.
[[nodiscard]] std::vector<std::string_view> split_pgn_games(std::string_view text);

// Writes game as selfplay_positions --scores writes one: a line "# game
// NAME", then "RESULT SCORE FEN" (both for white) for each position before
// a move whose comment gives a score short of a win (below 1000), when the
// side to move is not in check and the move is no capture or promotion.
// Nothing for a game without a result; returns the positions written.
std::size_t write_scored_positions(const tornval::chess::PgnGame& game, const std::string& name, std::ostream& out);

}  // namespace network_training
