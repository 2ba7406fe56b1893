#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The toolkit's options that take a value, and those that take none; written
// with one dash or two, a value either after '=' or as the next argument.
constexpr std::array<std::string_view, 12> TOOLKIT_OPTIONS_WITH_VALUE = {
    "platform",        "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
    "display",         "geometry",           "style",         "stylesheet"};
constexpr std::array<std::string_view, 5> TOOLKIT_FLAGS = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
constexpr std::string_view OPEN_OPTION = "open";

bool contains(auto& names, std::string_view name) { return std::ranges::find(names, name) != names.end(); }

// A command line that asks for the action alone.
CommandLine answer(CommandLine::Action action) {
    CommandLine line;
    line.action = action;
    return line;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
    CommandLine result;
    bool options_ended = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!options_ended && argument == "-h") return answer(CommandLine::Action::HELP);
        if (options_ended || !argument.starts_with("--")) {
            result.parameters.push_back(argument);
            continue;
        }
        if (argument == "--") {
            options_ended = true;
            continue;
        }
        if (argument == "--help") return answer(CommandLine::Action::HELP);
        if (argument == "--version") return answer(CommandLine::Action::VERSION);
        const std::string_view option = std::string_view(argument).substr(2);
        const std::string_view name = option.substr(0, option.find('='));
        if (name == OPEN_OPTION) {
            if (name.size() < option.size())
                result.open_file = option.substr(name.size() + 1);
            else if (i + 1 < arguments.size())
                result.open_file = arguments[++i];
            continue;
        }
        if (contains(TOOLKIT_FLAGS, name)) continue;
        if (contains(TOOLKIT_OPTIONS_WITH_VALUE, name)) {
            if (name.size() == option.size()) ++i;  // the value is the next argument
            continue;
        }
        CommandLine refused = answer(CommandLine::Action::ERROR);
        refused.error = "unknown option '" + argument + "'";
        return refused;
    }
    return result;
}

std::string usage_text() {
    return "Usage: marlivant [--open FILE] [ENGINE [GAME-TYPE]]\n"
           "       marlivant -h | --help | --version\n"
           "A desktop board for playing chess and checkers against a console engine.\n"
           "  ENGINE       the engine program's path (default: the one saved in the\n"
           "               settings, else tornval beside marlivant)\n"
           "  GAME-TYPE    chess (the default) or checkers: the pieces the board draws\n"
           "  --open FILE  load the saved game FILE once the engine has started; without\n"
           "               ENGINE, tornval beside marlivant plays it\n"
           "  -h, --help   show this text and exit\n"
           "  --version    show the version and exit\n";
}
