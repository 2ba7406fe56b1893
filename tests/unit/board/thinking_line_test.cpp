#include "board/thinking_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using analysis::Thinking;

// A line as the window reads it: classified, then shown.
std::optional<Thinking> parse_thinking(const std::string& line, const std::string& position) {
    const engine_reply::Reply reply = engine_reply::classify(line);
    if (!reply.search) return std::nullopt;
    return analysis::thinking_of(*reply.search, position);
}

const std::string START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const std::string AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
// The first checkers side (capitals) on ranks 1 to 3, the other on 6 to 8.
const std::string CHECKERS_START = "1p1p1p1p/p1p1p1p1/1p1p1p1p/8/8/P1P1P1P1/1P1P1P1P/P1P1P1P1 w";

struct Case {
    std::string name;
    std::string line;
    std::string position;
    std::optional<Thinking> shown;
};

TEST(ThinkingLine, LinesBecomeDepthScoreFromWhitesSideNodesSpeedAndLine) {
    const std::vector<Case> cases = {
        {"tornval, White to move",
         "# depth 9 seldepth 17 score cp 34 nodes 123456 nps 152039 hashfull 12 time 812 pv e2e4 e7e5 g1f3", START,
         Thinking{9, "+0.34", 34, 123456, 152039, "e2e4 e7e5 g1f3"}},
        {"Black thinks: its good score is bad for White",
         "# depth 12 seldepth 24 score cp 21 nodes 1193017 nps 1149342 hashfull 97 time 1038 pv e7e5 g1f3 b8c6",
         AFTER_E4, Thinking{12, "-0.21", -21, 1193017, 1149342, "e7e5 g1f3 b8c6"}},
        {"Black thinks and is worse", "# depth 3 score cp -150 nodes 10 nps 5 pv e7e5", AFTER_E4,
         Thinking{3, "+1.50", 150, 10, 5, "e7e5"}},
        {"White mates in three", "# depth 20 score mate 3 nodes 5 nps 5 pv e2e4", START,
         Thinking{20, "#3", analysis::MATE_CENTIPAWNS, 5, 5, "e2e4"}},
        {"Black is mated in two", "# depth 20 score mate -2 nodes 5 nps 5 pv e7e6", AFTER_E4,
         Thinking{20, "#2", analysis::MATE_CENTIPAWNS, 5, 5, "e7e6"}},
        {"Black mates in one", "# depth 4 score mate 1 nodes 5 nps 5 pv d8h4", AFTER_E4,
         Thinking{4, "#-1", -analysis::MATE_CENTIPAWNS, 5, 5, "d8h4"}},
        {"the line in the game's notation is shown, the sign read from pv",
         "# depth 9 score cp 34 nodes 10 nps 10 time 8 line 1. e4 e5 2. Nf3 pv e2e4 e7e5 g1f3", START,
         Thinking{9, "+0.34", 34, 10, 10, "1. e4 e5 2. Nf3"}},
        {"Black's line in notation", "# depth 3 score cp 20 nodes 5 nps 5 line 1... e5 pv e7e5", AFTER_E4,
         Thinking{3, "-0.20", -20, 5, 5, "1... e5"}},
        {"checkers' line in notation", "# depth 6 score cp 40 nodes 2000 time 40 nps 50000 line 1... 22-18 pv f6e5",
         CHECKERS_START, Thinking{6, "-0.40", -40, 2000, 50000, "1... 22-18"}},
        {"a line without pv is left out", "# depth 2 score cp 5 nodes 1 nps 1 line 1. e4", START,
         Thinking{2, "+0.05", 5, 1, 1, ""}},
        {"level score", "# depth 1 score cp 0 nodes 1 nps 1 pv e2e4", START, Thinking{1, "0.00", 0, 1, 1, "e2e4"}},
        {"the bridge's UCI line", "# info depth 5 seldepth 7 multipv 1 score cp 7 nodes 900 nps 90000 time 10 pv d2d4",
         START, Thinking{5, "+0.07", 7, 900, 90000, "d2d4"}},
        {"checkers: speed after time, the second side thinks",
         "# depth 6 score cp 40 nodes 2000 time 40 nps 50000 pv f6e5 c3d4", CHECKERS_START,
         Thinking{6, "-0.40", -40, 2000, 50000, "f6e5 c3d4"}},
        {"checkers: a win in moves, the first side", "# depth 8 score win 5 nodes 2000 time 40 nps 50000 pv c3d4",
         CHECKERS_START, Thinking{8, "#5", analysis::MATE_CENTIPAWNS, 2000, 50000, "c3d4"}},
        {"no nps: the speed from nodes and time", "# info depth 2 score cp 5 nodes 3000 time 1500 pv e2e4", START,
         Thinking{2, "+0.05", 5, 3000, 2000, "e2e4"}},
        {"no position yet: the engine's own side", "# depth 2 score cp -5 nodes 1 nps 1 pv e7e5", "",
         Thinking{2, "-0.05", -5, 1, 1, "e7e5"}},
        {"a comment that is no thinking", "# tornval 1.0.0 (chess)", START, std::nullopt},
        {"a perft line", "# perft 5 4865609 300", START, std::nullopt},
        {"no score", "# depth 3 nodes 5 pv e2e4", START, std::nullopt},
        {"a malformed depth", "# depth x score cp 3 pv e2e4", START, std::nullopt},
        {"a malformed score", "# depth 3 score cp many pv e2e4", START, std::nullopt},
        {"an info string", "# info string depth 3", START, std::nullopt},
        {"a move line", "move e2e4", START, std::nullopt},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(parse_thinking(test.line, test.position), test.shown) << test.name;
    }
}

TEST(ThinkingLine, PawnsHaveTwoDecimalsAndASign) {
    const std::vector<std::pair<int, std::string>> cases = {{0, "0.00"},    {5, "+0.05"},      {-5, "-0.05"},
                                                            {100, "+1.00"}, {-1234, "-12.34"}, {99, "+0.99"}};
    for (const auto& [centipawns, text] : cases) EXPECT_EQ(analysis::pawns_text(centipawns), text) << centipawns;
}

}  // namespace
