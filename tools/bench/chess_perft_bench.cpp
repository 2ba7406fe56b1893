// Times perft with bulk counting from a position and prints the protocol's
// perft line plus the speed:
//   chess_perft_bench [DEPTH [FEN]]    (depth 6 from the start by default)
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "chess/perft.h"
#include "chess/position.h"
#include "option_table.h"

// The reader writes through the setters into depth and fen, so both hold their defaults before the
// table is built and must live until the command line is read.
int main(int argc, char** argv) {
    using namespace tornval::chess;
    int depth = 6;
    std::string fen(START_FEN);
    const tool_cli::OptionTable table{
        "chess_perft_bench",
        "usage: chess_perft_bench [DEPTH [FEN]]\n\n"
        "Times perft with bulk counting and prints the protocol's perft line and the speed.\n",
        {
            {"DEPTH", tool_cli::Takes::VALUE, "", "plies (6)", tool_cli::whole_number(depth, 1, 9)},
            {"FEN", tool_cli::Takes::VALUE, "", "the position, as one word (the start)", tool_cli::text(fen)},
        }};
    if (const std::optional<int> status = tool_cli::read_command_line(table, argc, argv)) {
        return *status;
    }
    std::string error;
    // DEPTH is already within 1 to 9 here, but the FEN was taken as plain text, so this is the
    // first check of it. A position that does not parse ends with status 2, the same as a wrong
    // command line.
    auto pos = Position::from_fen(fen, error);
    if (!pos) {
        std::fprintf(stderr, "bad FEN: %s\n", error.c_str());
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t nodes = perft(*pos, depth);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The cast cuts off the fraction, so 12.9 ms prints as 12; the speed is worked out from the
    // uncut seconds instead.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    const double seconds = std::chrono::duration<double>(elapsed).count();
    std::printf("# perft %d %llu %lld\n", depth, static_cast<unsigned long long>(nodes), static_cast<long long>(ms));
    std::printf("# %.1f million nodes per second\n", seconds > 0 ? double(nodes) / seconds / 1e6 : 0.0);
    return 0;
}
