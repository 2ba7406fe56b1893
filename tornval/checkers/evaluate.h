#pragma once

#include "checkers/board.h"

namespace tornval::checkers {

inline constexpr int MAN_VALUE = 100;
inline constexpr int KING_VALUE = 140;

// How much positional knowledge the evaluation uses: BASIC knows material
// and the advance of men only.
enum class Knowledge { BASIC, FULL };

// The position's value for the side to move, in hundredths of a man.
[[nodiscard]] int evaluate(const Board& board, Knowledge knowledge);

}  // namespace tornval::checkers
