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
// The same for an Elo on tornval's scale (chess/strength.h): UCI_LimitStrength
// and UCI_Elo, the Elo kept within the engine's range; else its Skill Level,
// as far up its range as the Elo lies on the way from tornval's lowest to its
// full strength; else none.
[[nodiscard]] std::vector<std::string> elo_strength_commands(const std::vector<EngineOption>& options, int elo);

}  // namespace tornval::uci
