#pragma once

#include <string>
#include <vector>

#include "uci_link/engine_option.h"

namespace tornval::uci {

using uci_link::EngineOption;

// The "setoption" commands that make an engine with these options play at
// a knowledge level (1 beginner .. 3 full strength): UCI_LimitStrength and
// UCI_Elo when it offers both, at the Elo tornval plays that level at
// (chess/strength.h), else its Skill Level, else none.
[[nodiscard]] std::vector<std::string> strength_commands(const std::vector<EngineOption>& options, int knowledge);

}  // namespace tornval::uci
