#pragma once

#include <ostream>

#include "match_options.h"

namespace match {

// Plays a whole match as options say, writing a line per game (unless
// quiet) and the summary to out; 0 when the match was played, 1 when it
// could not be (an engine that cannot start, an unreadable opening file).
int run_match(const MatchOptions& options, std::ostream& out);

}  // namespace match
