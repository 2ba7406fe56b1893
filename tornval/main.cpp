#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "chess/search_bench.h"
#include "cli/command_line.h"
#include "protocol/command.h"
#include "protocol/engine_protocol.h"
#include "protocol/event_queue.h"
#include "protocol/game_factory.h"
#include "protocol/input_reader.h"
#include "protocol/output.h"
#include "uci/bridged_chess_game.h"
#include "uci/engine_lookup.h"
#include "uci/uci_client.h"
#include "uci/uci_info_line.h"
#include "uci/uci_protocol.h"

namespace {

using namespace tornval;
using protocol::EngineProtocol;
using protocol::Event;
using protocol::EventQueue;
using protocol::Output;

// Ends without unwinding: quitting must not wait for a job that cannot be
// interrupted (perft), nor for the input thread blocked in its read.
[[noreturn]] void end_now(Output& output, int status) {
    output.close();
    std::_Exit(status);
}

// The first event that is not a blank line; blank lines mean nothing in either protocol.
Event first_event(EventQueue& events) {
    for (;;) {
        Event event = events.pop();
        if (event.kind != Event::Kind::LINE || !protocol::parse_command(event.line).word.empty()) return event;
    }
}

// UCI for the rest of the run, starting with the first event when there is one.
[[noreturn]] void speak_uci(Output& output, EventQueue& events, const Event* first) {
    uci::UciProtocol protocol(output, events);
    if (first == nullptr || protocol.handle(*first)) protocol.run();
    end_now(output, EXIT_SUCCESS);
}

// Marlivant's protocol, or UCI when the first command is "uci".
[[noreturn]] void speak_engine_protocol(Output& output, EventQueue& events, const std::string& variant) {
    std::unique_ptr<Game> game = protocol::make_game(variant);
    if (!game) {
        output.write_line("error (no game): this tornval was built without " + variant);
        end_now(output, EXIT_FAILURE);
    }
    const Event first = first_event(events);
    if (first.kind == Event::Kind::LINE && protocol::parse_command(first.line).word == "uci") {
        speak_uci(output, events, &first);
    }
    EngineProtocol engine(std::move(game), output, events);
    if (engine.handle(first)) engine.run();
    end_now(output, EXIT_SUCCESS);
}

// The bench on standard output.
int bench(int depth) {
    const auto print = [](const std::string& line) { std::cout << line << '\n' << std::flush; };
    const chess::BenchResult result =
        chess::run_bench(depth, {print, [&print](const SearchInfo& info) { print(uci::info_line(info)); }});
    for (const std::string& line : chess::bench_summary(result)) std::cout << line << '\n';
    return EXIT_SUCCESS;
}

// Marlivant's protocol with a UCI engine choosing the moves.
[[noreturn]] void bridge(Output& output, EventQueue& events, const cli::Invocation& invocation,
                         const std::string& program) {
    std::error_code error;
    const std::string executable = std::filesystem::read_symlink("/proc/self/exe", error).string();
    const char* search_path = std::getenv("PATH");
    const std::string path = uci::find_engine(
        invocation.engine, uci::engine_folders(program, executable, search_path != nullptr ? search_path : ""));
    const uci::ReportSink report = [&output](const std::string& line) { output.write_line(line); };
    auto engine = std::make_shared<uci::UciClient>(protocol::echo_text(invocation.engine), path,
                                                   invocation.engine_arguments, report);
    const std::atomic<bool> never{false};
    engine->start(never);
    const protocol::GameMaker make_variant = [engine, report](std::string_view variant) -> std::unique_ptr<Game> {
        if (variant != protocol::CHESS) return nullptr;
        return std::make_unique<uci::BridgedChessGame>(engine, report);
    };
    EngineProtocol protocol(make_variant(protocol::CHESS), output, events, make_variant);
    protocol.run();
    engine->end_at_exit();
    end_now(output, EXIT_SUCCESS);
}

}  // namespace

// tornval: reads commands on standard input and answers on standard output,
// in Marlivant's engine protocol or in UCI; or bridges Marlivant's protocol
// to a UCI engine. See cli/command_line.h for the names and options.
int main(int argc, char* argv[]) {
    const std::vector<std::string> arguments(argv, argv + argc);
    const cli::Invocation invocation = cli::parse_command_line(arguments);
    switch (invocation.mode) {
    case cli::Invocation::Mode::HELP: std::cout << cli::usage_text(); return EXIT_SUCCESS;
    case cli::Invocation::Mode::VERSION: std::cout << "tornval " TORNVAL_VERSION "\n"; return EXIT_SUCCESS;
    case cli::Invocation::Mode::BENCH: return bench(invocation.bench_depth);
    case cli::Invocation::Mode::BAD_USAGE:
        std::cerr << "tornval: " << invocation.problem << "\n" << cli::usage_text();
        return 2;
    default: break;
    }

    // A board that has gone away must not kill us mid-line; its input closes too.
    std::signal(SIGPIPE, SIG_IGN);
    std::ios::sync_with_stdio(false);
    Output output(std::cout);
    EventQueue events;
    std::thread(protocol::read_input, 0, std::ref(events)).detach();

    const std::string program = arguments.empty() ? "tornval" : arguments[0];
    switch (invocation.mode) {
    case cli::Invocation::Mode::UCI: speak_uci(output, events, nullptr);
    case cli::Invocation::Mode::UCI_BRIDGE: bridge(output, events, invocation, program);
    default: speak_engine_protocol(output, events, invocation.variant);
    }
}
