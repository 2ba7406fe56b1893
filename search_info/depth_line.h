#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "search_info/search_info.h"

namespace search_info {

// One of tornval's "# depth" lines (its engine protocol's report of a
// finished depth): the report, and its line of play in the game's notation
// ("1... e5 2. Nf3"), which stands after "line" and before "pv"; empty when
// the line has none. A bridge's "# info depth ..." reads the same.
struct DepthLine {
    SearchInfo info;
    std::string written_line;

    friend bool operator==(const DepthLine&, const DepthLine&) = default;
};

// Reads "# depth D [seldepth S] [multipv K] score cp|mate|win N [wdl W D L]
// [nodes N] [nps N] [hashfull H] [time T] [line WRITTEN...] pv MOVES...",
// the fields in any order before "line" and "pv" (see read_fields). Nothing
// for a line that does not start with "# depth" or "# info depth".
[[nodiscard]] std::optional<DepthLine> parse_depth_line(std::string_view line);

}  // namespace search_info
