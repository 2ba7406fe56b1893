#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tornval {

// Reads the whole text of a saved game. Anything but a readable regular file
// of at most max_bytes gives false and an error text.
[[nodiscard]] bool read_game_file(const std::string& path, std::size_t max_bytes, std::string& text,
                                  std::string& error);

// Writes a saved game beside its path and renames it over the path, so a
// failed write never leaves a half-written game behind.
[[nodiscard]] bool write_game_file(const std::string& path, std::string_view text, std::string& error);

// The Event tag of a game played here, when the game has none of its own.
inline constexpr std::string_view OWN_GAME_EVENT = "Marlivant game";

// A tag's value, or empty when it only says that the value is unknown ("?").
[[nodiscard]] std::string known_tag_value(std::string_view value);

// Today's date as saved games' Date tag writes it, "2026.12.15".
[[nodiscard]] std::string today_as_tag();

}  // namespace tornval
