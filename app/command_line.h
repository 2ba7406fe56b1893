#pragma once

#include <string>
#include <vector>

// What the program's command line asks for. Options start with "--", and
// "-h" is "--help"; "--" alone ends them. Everything else is a parameter: the
// engine's path, then the game type. "--open FILE" (or "--open=FILE") names
// a saved game to load once the engine has started; "--open" with nothing
// after it names none, so that a desktop entry's "--open %f" also starts
// without a file. The toolkit's own options (--platform X, --display X, ...)
// are left to it.
struct CommandLine {
    enum class Action { RUN, HELP, VERSION, ERROR };
    Action action = Action::RUN;
    std::vector<std::string> parameters;  // for RUN
    std::string open_file;                // for RUN: the game to load; empty for none
    std::string error;                    // for ERROR: what was wrong
};

// Reads the arguments after the program's name.
[[nodiscard]] CommandLine parse_command_line(const std::vector<std::string>& arguments);

// The usage text of --help, ending in a line feed.
[[nodiscard]] std::string usage_text();
