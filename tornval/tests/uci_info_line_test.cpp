#include "uci/uci_info_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tornval::testing {
namespace {

TEST(UciInfoLine, OneCommentPerCompletedDepthAndNothingOfTheRest) {
    struct Case {
        std::string line;
        std::optional<std::string> shown;
    };
    const std::vector<Case> cases = {
        // A completed depth of Stockfish, in tornval's order and without the fields tornval does not write.
        {"info depth 12 seldepth 17 multipv 1 score cp 31 nodes 61846 nps 1030766 hashfull 21 tbhits 0 time 60 pv "
         "e2e4 e7e5 g1f3",
         "# depth 12 seldepth 17 score cp 31 nodes 61846 nps 1030766 hashfull 21 time 60 pv e2e4 e7e5 g1f3"},
        {"info depth 9 score mate -3 time 5 nodes 900 pv e8d8 d1d7",
         "# depth 9 score mate -3 nodes 900 time 5 pv e8d8 d1d7"},
        {"info depth 20 seldepth 25 multipv 1 score cp 18 wdl 60 880 60 nodes 5 nps 5 time 1 pv d2d4",
         "# depth 20 seldepth 25 score cp 18 nodes 5 nps 5 time 1 pv d2d4"},
        {"info depth 1 score cp 3 pv e7e5", "# depth 1 score cp 3 pv e7e5"},
        // The moves being searched, partial results and other lines of play: nothing.
        {"info depth 14 currmove g1f3 currmovenumber 3", std::nullopt},
        {"info depth 14 seldepth 20 score cp 40 upperbound nodes 9 time 3 pv e2e4", std::nullopt},
        {"info depth 14 seldepth 20 score cp 40 lowerbound nodes 9 time 3 pv e2e4", std::nullopt},
        {"info depth 12 multipv 2 score cp 20 pv d2d4", std::nullopt},
        {"info nodes 500000 nps 1000000 hashfull 120 time 500", std::nullopt},
        {"info depth 0 score mate 0", std::nullopt},
        {"info depth 5 score cp 10", std::nullopt},
        {"info", std::nullopt},
        {"", std::nullopt},
        // What the engine says in words stays readable.
        {"info string NNUE evaluation using nn-1.nnue", "# info string NNUE evaluation using nn-1.nnue"},
        {"Unknown command: 'foo'", "# Unknown command: 'foo'"},
        {"information", "# information"},
    };
    for (const Case& c : cases) EXPECT_EQ(uci::shown_thinking(c.line), c.shown) << c.line;
}

}  // namespace
}  // namespace tornval::testing
