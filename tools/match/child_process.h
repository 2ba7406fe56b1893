#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "process/child_process.h"

namespace match {

using Clock = std::chrono::steady_clock;

// Starts an engine's command line as the runner always has: through /bin/sh
// as "exec COMMAND" (so it may carry arguments, and the engine takes the
// shell's place), in directory or here when it is empty, with its standard
// error discarded. Its output is read in lines cut at LF (a CR before the LF
// dropped); a line over a mebibyte is no protocol line and is passed over, and
// an unfinished last line at the end does not count. False and a reason when
// it cannot start.
bool start_command(process::ChildProcess& child, const std::string& command, const std::string& directory,
                   std::string& error);

// The next line of child's output; nothing when the deadline passes or the
// program closes its output first.
[[nodiscard]] std::optional<std::string> read_line(process::ChildProcess& child, Clock::time_point deadline);
// The next line that starts with prefix, passing over the others; nothing
// when the deadline passes or the program closes its output first.
[[nodiscard]] std::optional<std::string> read_until(process::ChildProcess& child, std::string_view prefix,
                                                    Clock::time_point deadline);

}  // namespace match
