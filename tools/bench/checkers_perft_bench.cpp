// Measures the speed of checkers move generation: perft from the starting
// position, a whole capture sequence counting as one move.
//
//   checkers_perft_bench [DEPTH]     (DEPTH 1 to 14, default 10)
//
// prints the depth, the node count, the time and the nodes per second, by the
// clock on the wall and by the processor time this program was given (on a
// machine busy with other work the second is the program's own speed).
#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "checkers/board.h"
#include "checkers/perft.h"
#include "option_table.h"

namespace {

constexpr int DEFAULT_DEPTH = 10;
constexpr int MAX_DEPTH = 14;

}  // namespace

int main(int argc, char** argv) {
    int depth = DEFAULT_DEPTH;
    const tool_cli::OptionTable table{
        "checkers_perft_bench",
        "usage: checkers_perft_bench [DEPTH]\n\n"
        "Counts the checkers moves to DEPTH from the start (perft) and reports the speed.\n",
        {{"DEPTH", tool_cli::Takes::VALUE, "", "plies, a whole capture one (10)",
          tool_cli::whole_number(depth, 1, MAX_DEPTH)}}};
    if (const std::optional<int> status = tool_cli::read_command_line(table, argc, argv)) {
        return *status;
    }
    const tornval::checkers::Board start = tornval::checkers::Board::start();
    const auto begin = std::chrono::steady_clock::now();
    const std::clock_t processor_begin = std::clock();
    const std::uint64_t nodes = tornval::checkers::perft(start, depth);
    const double processor_seconds = static_cast<double>(std::clock() - processor_begin) / CLOCKS_PER_SEC;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const auto per_second = [nodes](double time) { return time > 0 ? static_cast<double>(nodes) / time : 0.0; };
    std::printf("checkers perft %d: %llu nodes in %.3f s, %.0f nodes per second (%.0f per second of processor time)\n",
                depth, static_cast<unsigned long long>(nodes), seconds, per_second(seconds),
                per_second(processor_seconds));
    return 0;
}
