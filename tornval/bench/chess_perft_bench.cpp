// Times perft with bulk counting from a position and prints the protocol's
// perft line plus the speed:
//   chess_perft_bench [DEPTH [FEN]]    (depth 6 from the start by default)
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "chess/perft.h"
#include "chess/position.h"

int main(int argc, char** argv) {
    using namespace tornval::chess;
    const int depth = argc > 1 ? std::atoi(argv[1]) : 6;
    const std::string fen = argc > 2 ? argv[2] : std::string(START_FEN);
    if (depth < 1 || depth > 9) {
        std::fprintf(stderr, "depth must be from 1 to 9\n");
        return 2;
    }
    std::string error;
    auto pos = Position::from_fen(fen, error);
    if (!pos) {
        std::fprintf(stderr, "bad FEN: %s\n", error.c_str());
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t nodes = perft(*pos, depth);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    const double seconds = std::chrono::duration<double>(elapsed).count();
    std::printf("# perft %d %llu %lld\n", depth, static_cast<unsigned long long>(nodes), static_cast<long long>(ms));
    std::printf("# %.1f million nodes per second\n", seconds > 0 ? double(nodes) / seconds / 1e6 : 0.0);
    return 0;
}
