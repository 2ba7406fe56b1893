#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tornval::uci {

// What the bridge shows of one line a UCI engine wrote while it thought.
// A completed depth ("info depth ... score ... pv ...", of the first or only
// line of play, not a bound of an aspiration window) becomes one comment in
// tornval's own form: "# depth D seldepth S score cp X nodes N nps N
// hashfull H time T pv MOVES", each field as the engine gave it and the
// ones it left out missing; the score is the engine's own, from the side it
// plays. "info string" lines become "# info string ..."; any other line
// that is not "info" (an engine's complaint) becomes a comment as it stands.
// Every other "info" line (currmove, nodes so far, a partial depth) gives
// nothing.
[[nodiscard]] std::optional<std::string> shown_thinking(std::string_view line);

}  // namespace tornval::uci
