#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game.h"

namespace tornval::uci {

// A report as a UCI "info" line: "info depth D seldepth S [multipv K] score
// cp X|mate N [lowerbound|upperbound] [wdl W D L] nodes N nps P hashfull H
// time T pv MOVES", the fields the report lacks left out; "info string
// TEXT" for a message.
[[nodiscard]] std::string info_line(const SearchInfo& info);

// What the bridge shows of one line a UCI engine wrote while it thought.
// A completed depth ("info depth ... score ... pv ...", of the first or only
// line of play, not a bound of an aspiration window) becomes its report,
// without its line number and win/draw/loss; "info string" lines, and any
// other line that is not "info" (an engine's complaint), become a message
// as they stand. Every other "info" line (currmove, nodes so far, a
// partial depth) gives nothing.
[[nodiscard]] std::optional<SearchInfo> shown_thinking(std::string_view line);

}  // namespace tornval::uci
