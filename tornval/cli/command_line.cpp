#include "cli/command_line.h"

#include "chess/search_bench.h"
#include "protocol/game_factory.h"
#include "uci/engine_lookup.h"

namespace tornval::cli {

namespace {

constexpr std::string_view USAGE =
    "Usage: tornval [--uci | --uci-engine PATH [ARG...]]\n"
    "       tornval bench [DEPTH]\n"
    "       tornval --help | --version\n"
    "A chess and checkers engine. Without options it speaks Marlivant's engine\n"
    "protocol on standard input and output (type \"help\"); started as\n"
    "tornval-checkers it plays checkers; started as tornval-uci-NAME it lets\n"
    "the UCI engine NAME think.\n"
    "  --uci                 speak UCI from the start\n"
    "  --uci-engine PATH     let the UCI engine at PATH (with its arguments) think\n"
    "  bench [DEPTH]         search a fixed set of chess positions (DEPTH 1 to 32,\n"
    "                        9 unless given) and print the nodes searched\n"
    "  --help                show this text and exit\n"
    "  --version             show the version and exit\n";

// "bench [DEPTH]": the bench's invocation, or the problem with its depth.
Invocation bench_invocation(const std::vector<std::string>& arguments) {
    Invocation invocation;
    invocation.mode = Invocation::Mode::BENCH;
    invocation.bench_depth = chess::BENCH_DEPTH;
    if (arguments.size() < 3) return invocation;
    const std::string& depth = arguments[2];
    const bool digits =
        !depth.empty() && depth.size() <= 2 && depth.find_first_not_of("0123456789") == std::string::npos;
    invocation.bench_depth = digits ? std::stoi(depth) : 0;
    if (arguments.size() > 3 || invocation.bench_depth < 1 || invocation.bench_depth > chess::MAX_BENCH_DEPTH) {
        invocation.mode = Invocation::Mode::BAD_USAGE;
        invocation.problem = "bench takes a DEPTH from 1 to " + std::to_string(chess::MAX_BENCH_DEPTH);
    }
    return invocation;
}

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
    if (arguments.size() > 1 && arguments[1] == "bench") return bench_invocation(arguments);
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
