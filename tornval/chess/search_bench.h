#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game.h"

namespace tornval::chess {

// The bench: a fixed search whose node count marks the search. Every
// position of BENCH_POSITIONS is searched in turn to a fixed depth at full
// strength on one thread, by node count rather than the clock, with one
// fresh table of BENCH_HASH_MEGABYTES that the positions share as the moves
// of a game share theirs. The same search counts the same nodes on every
// machine and build, so a change meant to leave the search alone shows that
// it did, and one that changes it shows by how much.
inline constexpr int BENCH_DEPTH = 9;
inline constexpr int MAX_BENCH_DEPTH = 32;
inline constexpr std::size_t BENCH_HASH_MEGABYTES = 16;
extern const std::array<std::string_view, 10> BENCH_POSITIONS;

struct BenchResult {
    std::uint64_t nodes = 0;
    std::int64_t milliseconds = 0;
};

// Where the bench's progress goes: "Position: I/N (FEN)" before each
// search, and the search's reports as it makes them. Either may be empty.
struct BenchOutput {
    LineSink positions;
    InfoSink info;
};

// Runs the bench to depth (1 to MAX_BENCH_DEPTH), telling output of its
// progress. With an Elo the searches are those of that level instead of
// full strength.
[[nodiscard]] BenchResult run_bench(int depth, const BenchOutput& output = {}, std::optional<int> elo = std::nullopt);

// The bench's closing lines: "Total time (ms) : T", "Nodes searched  : N"
// and "Nodes/second    : S", aligned as Stockfish's bench writes them, so
// that tools which read one read the other.
[[nodiscard]] std::vector<std::string> bench_summary(const BenchResult& result);

}  // namespace tornval::chess
