#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tornval::cli {

// What one start of tornval is to do, read from its name and arguments.
struct Invocation {
    enum class Mode {
        ENGINE,      // Marlivant's protocol, or UCI when the first command is "uci"
        UCI,         // UCI from the start
        UCI_BRIDGE,  // Marlivant's protocol, the UCI engine thinking
        BENCH,       // the chess search's bench, then exit
        HELP,
        VERSION,
        BAD_USAGE,
    };
    Mode mode = Mode::ENGINE;
    std::string variant;  // ENGINE: "chess" or "checkers", by the program name
    std::string engine;   // UCI_BRIDGE: the engine's path or bare name
    std::vector<std::string> engine_arguments;
    std::string problem;  // BAD_USAGE: what is wrong, for the error line
    int bench_depth = 0;  // BENCH: how deep every position is searched
};

// Reads the program name (arguments[0]) and the options, left to right:
// the first unknown option is the problem; "--help" and "--version" end the
// reading; every word after "--uci-engine PATH" belongs to the engine.
// "bench [DEPTH]" as the first arguments runs the bench; other arguments
// not starting with "--" are ignored, as they always were.
[[nodiscard]] Invocation parse_command_line(const std::vector<std::string>& arguments);

// The text of --help, ending with a line feed.
[[nodiscard]] std::string_view usage_text();

}  // namespace tornval::cli
