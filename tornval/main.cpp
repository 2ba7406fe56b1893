#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "protocol/engine_protocol.h"
#include "protocol/event_queue.h"
#include "protocol/game_factory.h"
#include "protocol/input_reader.h"
#include "protocol/output.h"

// tornval: reads commands on standard input and answers on standard output.
// Plays checkers when started under a name containing "checkers".
int main(int argc, char* argv[]) {
    using namespace tornval::protocol;

    // A board that has gone away must not kill us mid-line; its input closes too.
    std::signal(SIGPIPE, SIG_IGN);
    std::ios::sync_with_stdio(false);

    Output output(std::cout);
    EventQueue events;

    const std::string variant = variant_for_program(argc > 0 ? argv[0] : "tornval");
    std::unique_ptr<tornval::Game> game = make_game(variant);
    if (!game) {
        output.write_line("error (no game): this tornval was built without " + variant);
        return EXIT_FAILURE;
    }

    std::thread(read_input, 0, std::ref(events)).detach();
    EngineProtocol protocol(std::move(game), output, events);
    protocol.run();
    // Ends without unwinding: quitting must not wait for a job that cannot be
    // interrupted (perft), nor for the input thread blocked in its read.
    std::cout.flush();
    std::_Exit(EXIT_SUCCESS);
}
