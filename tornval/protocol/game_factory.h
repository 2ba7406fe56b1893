#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game.h"

namespace tornval::protocol {

inline constexpr std::string_view CHESS = "chess";
inline constexpr std::string_view CHECKERS = "checkers";

// A new game of the named variant ("chess" or "checkers"); null for any other name.
[[nodiscard]] std::unique_ptr<Game> make_game(std::string_view variant);

// Makes the games of the variants an engine plays; null for a variant it does not play.
using GameMaker = std::function<std::unique_ptr<Game>(std::string_view variant)>;

// The variant a program plays by its name: checkers when the file name
// (not the directory) contains "checkers", chess otherwise.
[[nodiscard]] std::string variant_for_program(std::string_view program_path);

// The deepest "perft N" the variant allows, so that a count always ends in seconds.
[[nodiscard]] int max_perft_depth(std::string_view variant);

}  // namespace tornval::protocol
