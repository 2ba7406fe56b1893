#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chess/position.h"
#include "chess/search_bench.h"
#include "uci/uci_info_line.h"

namespace tornval::chess {
namespace {

// The bench's node count at BENCH_DEPTH, as the last commit that changed
// the search gave it in its message ("bench: N"). A change meant to leave
// the search alone keeps it; one that changes the search writes its new
// count here and in its message.
constexpr std::uint64_t RECORDED_BENCH_NODES = 295479;

// The same bench at the top of the Elo scale, where a level searches
// without a node budget or noise but as the scale was measured: the
// number changes only with a change meant for the levels, which must then
// be measured on the scale again.
constexpr int SCALE_TOP_ELO = 2500;
constexpr std::uint64_t RECORDED_SCALE_BENCH_NODES = 264275;

TEST(Bench, SearchesTheRecordedNumberOfNodes) { EXPECT_EQ(run_bench(BENCH_DEPTH).nodes, RECORDED_BENCH_NODES); }

TEST(Bench, ALevelSearchesAsTheScaleWasMeasuredWhateverFullStrengthDoes) {
    const std::uint64_t nodes = run_bench(BENCH_DEPTH, {}, SCALE_TOP_ELO).nodes;
    EXPECT_EQ(nodes, RECORDED_SCALE_BENCH_NODES);
    EXPECT_NE(nodes, RECORDED_BENCH_NODES) << "full strength searches otherwise";
}

TEST(Bench, EveryPositionIsALegalPositionAndNoneComesTwice) {
    std::vector<std::uint64_t> keys;
    for (const std::string_view fen : BENCH_POSITIONS) {
        std::string error;
        const std::optional<Position> pos = Position::from_fen(std::string(fen), error);
        ASSERT_TRUE(pos.has_value()) << fen << ": " << error;
        EXPECT_EQ(std::find(keys.begin(), keys.end(), pos->key()), keys.end()) << fen;
        keys.push_back(pos->key());
    }
}

TEST(Bench, LinesNameEachPositionBeforeItsSearch) {
    std::vector<std::string> lines;
    const BenchResult result =
        run_bench(1, {[&lines](const std::string& line) { lines.push_back(line); },
                      [&lines](const SearchInfo& info) { lines.push_back(uci::info_line(info)); }});
    std::size_t positions = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("Position: ", 0) != 0) {
            EXPECT_EQ(lines[i].rfind("info depth 1 ", 0), 0u) << lines[i];
            continue;
        }
        ++positions;
        EXPECT_EQ(lines[i], "Position: " + std::to_string(positions) + "/" + std::to_string(BENCH_POSITIONS.size()) +
                                " (" + std::string(BENCH_POSITIONS[positions - 1]) + ")");
    }
    EXPECT_EQ(positions, BENCH_POSITIONS.size());
    EXPECT_EQ(result.nodes, run_bench(1).nodes) << "the lines change nothing of the search";
}

TEST(Bench, TheSummaryIsAlignedAsStockfishWritesIt) {
    EXPECT_EQ(
        bench_summary(BenchResult{1234567, 2000}),
        (std::vector<std::string>{"Total time (ms) : 2000", "Nodes searched  : 1234567", "Nodes/second    : 617283"}));
    EXPECT_EQ(bench_summary(BenchResult{500, 0}).back(), "Nodes/second    : 500000") << "no division by zero";
}

}  // namespace
}  // namespace tornval::chess
