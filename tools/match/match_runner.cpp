// Plays two engines against each other; see usage_text() and docs/strength.md.
#include <iostream>
#include <string>
#include <vector>

#include "match.h"
#include "match_options.h"
#include "option_table.h"

int main(int argc, char* argv[]) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h") {
        std::cout << match::usage_text();
        return arguments.empty() ? 2 : 0;
    }
    std::string error;
    const std::optional<match::MatchOptions> options = match::parse_match_options(arguments, error);
    if (!options) {
        return tool_cli::command_line_error("match_runner", error);
    }
    return match::run_match(*options, std::cout);
}
