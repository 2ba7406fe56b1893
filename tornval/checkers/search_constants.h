#pragma once

namespace tornval::checkers {

// The deepest the search goes from the root, extensions included.
inline constexpr int MAX_PLY = 128;

// The longest win the endgame database can report, in plies.
inline constexpr int MAX_DATABASE_PLIES = 255;

// Scores in hundredths of a man from the side to move's view. A win in n
// plies scores WIN - n, so nearer wins score higher; every win the search
// sees, to its horizon and through the database beyond it, scores at least
// WIN_IN_MAX_PLY.
inline constexpr int WIN = 30000;
inline constexpr int VALUE_INFINITE = WIN + 1;
inline constexpr int WIN_IN_MAX_PLY = WIN - MAX_PLY - MAX_DATABASE_PLIES;

}  // namespace tornval::checkers
