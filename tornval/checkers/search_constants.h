#pragma once

namespace tornval::checkers {

// The deepest the search goes from the root, extensions included.
inline constexpr int MAX_PLY = 128;

// Scores in hundredths of a man from the side to move's view. A win in n
// plies scores WIN - n, so nearer wins score higher.
inline constexpr int WIN = 30000;
inline constexpr int VALUE_INFINITE = WIN + 1;
inline constexpr int WIN_IN_MAX_PLY = WIN - MAX_PLY;

}  // namespace tornval::checkers
