#pragma once

namespace tornval::chess {

// The deepest the search goes from the root, extensions included.
inline constexpr int MAX_PLY = 128;

// Scores in centipawns from the side to move's view. A mate in n plies
// scores VALUE_MATE - n, so nearer mates score higher.
inline constexpr int VALUE_DRAW = 0;
inline constexpr int VALUE_MATE = 32000;
inline constexpr int VALUE_INFINITE = 32001;
inline constexpr int VALUE_MATE_IN_MAX_PLY = VALUE_MATE - MAX_PLY;

}  // namespace tornval::chess
