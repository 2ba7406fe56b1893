#include "chess/search_bench.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "chess/kpk.h"
#include "chess/position.h"
#include "chess/search.h"
#include "chess/search_tables.h"

namespace tornval::chess {

// The start; three middle games out of well-trodden openings (a closed
// Ruy Lopez, a Queen's Gambit Declined, a Najdorf Sicilian); three sharp
// positions full of captures, checks and promotions; and three endings
// (rook, pawns, the Lucena position), where the table does most of the work.
const std::array<std::string_view, 10> BENCH_POSITIONS = {
    START_FEN,
    "r1bq1rk1/2p1bppp/p1np1n2/1p2p3/4P3/1BP2N2/PP1P1PPP/RNBQR1K1 w - - 1 9",
    "r1bq1rk1/pppnbppp/4pn2/3p2B1/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 3 7",
    "rn1qkb1r/1p3ppp/p2pbn2/4p3/4P3/1NN1BP2/PPP3PP/R2QKB1R b KQkq - 0 8",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 0 1",
    "1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1",
};

BenchResult run_bench(int depth, const BenchOutput& output, std::optional<int> elo) {
    // The clock leaves out what is made once per program (the table, the endgame knowledge).
    SearchTables tables(BENCH_HASH_MEGABYTES);
    kpk_prepare();
    const auto start = std::chrono::steady_clock::now();
    const std::atomic<bool> never{false};
    SearchOptions options;
    options.timed = false;
    options.max_depth = std::clamp(depth, 1, MAX_BENCH_DEPTH);
    options.elo = elo;
    BenchResult result;
    for (std::size_t i = 0; i < BENCH_POSITIONS.size(); ++i) {
        const std::string fen(BENCH_POSITIONS[i]);
        std::string error;
        const std::optional<Position> root = Position::from_fen(fen, error);
        if (!root) continue;
        if (output.positions) {
            output.positions("Position: " + std::to_string(i + 1) + "/" + std::to_string(BENCH_POSITIONS.size()) +
                             " (" + fen + ")");
        }
        options.start = std::chrono::steady_clock::now();
        result.nodes += search(*root, {}, options, never, output.info, tables).nodes;
    }
    result.milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    return result;
}

std::vector<std::string> bench_summary(const BenchResult& result) {
    const auto milliseconds = std::uint64_t(std::max<std::int64_t>(result.milliseconds, 1));
    return {
        "Total time (ms) : " + std::to_string(result.milliseconds),
        "Nodes searched  : " + std::to_string(result.nodes),
        "Nodes/second    : " + std::to_string(result.nodes * 1000 / milliseconds),
    };
}

}  // namespace tornval::chess
