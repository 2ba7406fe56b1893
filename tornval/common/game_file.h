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

// Today's date as saved games' Date tag writes it, "2026.12.15".
[[nodiscard]] std::string today_as_tag();

}  // namespace tornval
