#pragma once

#include <string>
#include <string_view>

// Paths as the board program names them: '/' separates folders, and a path
// is taken as written (nothing is resolved against the disk).
namespace paths {

// The folder part: up to the last '/', that '/' dropped unless it is the
// root ("/opt/e/tornval" -> "/opt/e", "/tornval" -> "/"); empty for a bare name.
[[nodiscard]] std::string folder_of(std::string_view path);

// What follows the last '/' ("/opt/e/tornval" -> "tornval"); the whole text
// for a bare name.
[[nodiscard]] std::string name_of(std::string_view path);

// The path with the extension of its last name replaced by extension (which
// starts with its dot), or added when the name has none. A dot that starts
// the name (a hidden file) marks no extension.
[[nodiscard]] std::string with_extension(std::string_view path, std::string_view extension);

}  // namespace paths
