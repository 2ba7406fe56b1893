/*
 * Launches a command line under the shell and reads what it prints, one line at a time, until a
 * deadline. The line rules fixed at the start shape what the readers get: an overlong line arrives
 * marked, read_line drops it, and read_until filters by prefix what read_line lets through. The
 * deadline is a point in time, not a duration, so lines passed over do not extend the wait.
 */
#include "child_process.h"

namespace match {

namespace {

constexpr std::size_t MAX_LINE_BYTES = 1 << 20;

}  // namespace

bool start_command(process::ChildProcess& child, const std::string& command, const std::string& directory,
                   std::string& error) {
    const process::Launch launch{.program = "/bin/sh",
                                 .argv0 = "sh",
                                 .arguments = {"-c", "exec " + command},
                                 .directory = directory,
                                 .standard_error = process::StandardError::DISCARDED,
                                 .own_process_group = false,
                                 .input_pipe_bytes = 0,
                                 .line_rules = {.ends = process::LineRules::Ends::LF,
                                                .max_line_bytes = MAX_LINE_BYTES,
                                                .overlong = process::LineRules::Overlong::MARK,
                                                .last_line_without_end = false}};
    std::string reason;
    if (child.start(launch, reason)) return true;
    error = "cannot start " + command + (directory.empty() ? "" : " in " + directory) + ": " + reason;
    return false;
}

std::optional<std::string> read_line(process::ChildProcess& child, Clock::time_point deadline) {
    process::Line line;
    // Any outcome but LINE ends the loop, so a passed deadline and a closed output look the same
    // to the caller.
    while (child.read_line(line, deadline) == process::Read::LINE) {
        if (!line.too_long) return std::move(line.text);
    }
    return std::nullopt;
}

std::optional<std::string> read_until(process::ChildProcess& child, std::string_view prefix,
                                      Clock::time_point deadline) {
    while (std::optional<std::string> line = read_line(child, deadline)) {
        // A plain prefix test: "info" would match "information" too.
        if (line->starts_with(prefix)) return line;
    }
    return std::nullopt;
}

}  // namespace match
