#pragma once

#include <string>
#include <vector>

#include "game.h"

namespace tornval::protocol {

// The reply to "notation": "# notation CURRENT" and the numbered moves, such
// as "# notation 3 1. e4 e5 2. Nf3" or "# notation 1 1... e5 2. Nf3" for a
// game that starts with the second side to move. CURRENT is how many of the
// moves lead to the current position.
[[nodiscard]] std::string notation_line(const Notation& notation);

// Moves numbered from first_number: "1. e4 e5 2. Nf3", or "1... e5 2. Nf3"
// when the first move is the second side's.
[[nodiscard]] std::string numbered_moves(const std::vector<std::string>& moves, int first_number,
                                         bool second_side_first);

}  // namespace tornval::protocol
