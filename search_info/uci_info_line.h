#pragma once

#include <optional>
#include <string_view>

#include "search_info/search_info.h"

namespace search_info {

// Reads a UCI engine's "info" line: its fields (see read_fields), "info
// string ..." as text. Nothing for a line that is not "info".
[[nodiscard]] std::optional<SearchInfo> parse_uci_info(std::string_view line);

}  // namespace search_info
