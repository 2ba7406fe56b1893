#include "cli/command_line.h"

#include "protocol/game_factory.h"
#include "uci/engine_lookup.h"

namespace tornval::cli {

namespace {

constexpr std::string_view USAGE =
    "Usage: tornval [--uci | --uci-engine PATH [ARG...]]\n"
    "       tornval --help | --version\n"
    "A chess and checkers engine. Without options it speaks Marlivant's engine\n"
    "protocol on standard input and output (type \"help\"); started as\n"
    "tornval-checkers it plays checkers; started as tornval-uci-NAME it lets\n"
    "the UCI engine NAME think.\n"
    "  --uci                 speak UCI from the start\n"
    "  --uci-engine PATH     let the UCI engine at PATH (with its arguments) think\n"
    "  --help                show this text and exit\n"
    "  --version             show the version and exit\n";

}  // namespace

Invocation parse_command_line(const std::vector<std::string>& arguments) {
    Invocation invocation;
    const std::string program = arguments.empty() ? "tornval" : arguments[0];
    invocation.variant = protocol::variant_for_program(program);
    const std::string bridged = uci::bridged_engine_name(program);
    if (!bridged.empty()) {
        invocation.mode = Invocation::Mode::UCI_BRIDGE;
        invocation.engine = bridged;
    }
    bool uci = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!argument.starts_with("--")) continue;
        if (argument == "--help") return Invocation{Invocation::Mode::HELP, {}, {}, {}, {}};
        if (argument == "--version") return Invocation{Invocation::Mode::VERSION, {}, {}, {}, {}};
        if (argument == "--uci") {
            uci = true;
        } else if (argument == "--uci-engine") {
            if (i + 1 >= arguments.size()) {
                return Invocation{Invocation::Mode::BAD_USAGE, {}, {}, {}, "option '--uci-engine' needs a PATH"};
            }
            invocation.mode = Invocation::Mode::UCI_BRIDGE;
            invocation.engine = arguments[i + 1];
            invocation.engine_arguments.assign(arguments.begin() + std::ptrdiff_t(i) + 2, arguments.end());
            break;
        } else {
            return Invocation{Invocation::Mode::BAD_USAGE, {}, {}, {}, "unknown option '" + argument + "'"};
        }
    }
    if (uci && invocation.mode == Invocation::Mode::UCI_BRIDGE) {
        return Invocation{Invocation::Mode::BAD_USAGE, {}, {}, {}, "'--uci' cannot be combined with a UCI engine"};
    }
    if (uci) invocation.mode = Invocation::Mode::UCI;
    return invocation;
}

std::string_view usage_text() { return USAGE; }

}  // namespace tornval::cli
