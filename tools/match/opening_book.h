#pragma once

#include <optional>
#include <string>
#include <vector>

namespace match {

// Reads a file of start positions, one position text per line (a FEN for
// chess, tornval's "placement side" text for checkers); empty lines and
// lines starting with '#' are skipped. Nothing and a reason when the file
// cannot be read or holds no position.
[[nodiscard]] std::optional<std::vector<std::string>> read_openings(const std::string& path, std::string& error);

}  // namespace match
