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

bool contains(auto& names, std::string_view name) { return std::ranges::find(names, name) != names.end(); }

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
    CommandLine result;
    bool options_ended = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (options_ended || !argument.starts_with("--")) {
            result.parameters.push_back(argument);
            continue;
        }
        if (argument == "--") {
            options_ended = true;
            continue;
        }
        if (argument == "--help") return {CommandLine::Action::HELP, {}, {}};
        if (argument == "--version") return {CommandLine::Action::VERSION, {}, {}};
        const std::string_view option = std::string_view(argument).substr(2);
        const std::string_view name = option.substr(0, option.find('='));
        if (contains(TOOLKIT_FLAGS, name)) continue;
        if (contains(TOOLKIT_OPTIONS_WITH_VALUE, name)) {
            if (name.size() == option.size()) ++i;  // the value is the next argument
            continue;
        }
        return {CommandLine::Action::ERROR, {}, "unknown option '" + argument + "'"};
    }
    return result;
}

std::string usage_text() {
    return "Usage: marlivant [ENGINE [GAME-TYPE]]\n"
           "       marlivant --help | --version\n"
           "A desktop board for playing chess and checkers against a console engine.\n"
           "  ENGINE      the engine program's path (default: the one saved in the\n"
           "              settings, else tornval beside marlivant)\n"
           "  GAME-TYPE   chess (the default) or checkers: the pieces the board draws\n"
           "  --help      show this text and exit\n"
           "  --version   show the version and exit\n";
}
