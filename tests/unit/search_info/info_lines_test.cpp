#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "search_info/depth_line.h"
#include "search_info/uci_info_line.h"

namespace search_info {
namespace {

SearchInfo finished(int depth, Score score, std::vector<std::string> pv) {
    SearchInfo info;
    info.depth = depth;
    info.score = score;
    info.pv = std::move(pv);
    return info;
}

TEST(UciInfoLine, EveryFieldIsReadInAnyOrderAndTheRestPassedOver) {
    SearchInfo full = finished(20, {Score::Unit::CENTIPAWNS, -31, Score::Bound::LOWER}, {"e2e4", "e7e5"});
    full.seldepth = 25;
    full.multipv = 2;
    full.wdl = Wdl{60, 880, 60};
    full.nodes = 61846;
    full.nps = 1030766;
    full.hashfull = 21;
    full.time = 60;
    SearchInfo current;
    current.depth = 14;
    current.currmove = "g1f3";
    current.currmovenumber = 3;
    SearchInfo message;
    message.text = "NNUE  evaluation using nn-1.nnue";
    SearchInfo unreadable;
    unreadable.nodes = 5;
    const std::vector<std::pair<std::string, std::optional<SearchInfo>>> cases = {
        {"info depth 20 seldepth 25 multipv 2 score cp -31 lowerbound wdl 60 880 60 nodes 61846 nps 1030766 "
         "hashfull 21 tbhits 0 time 60 pv e2e4 e7e5",
         full},
        {"info time 60 hashfull 21 nps 1030766 nodes 61846 wdl 60 880 60 score cp -31 lowerbound multipv 2 "
         "seldepth 25 depth 20 pv e2e4 e7e5",
         full},
        {"info depth 9 score mate -3 pv e8d8 d1d7", finished(9, Score::mate(-3), {"e8d8", "d1d7"})},
        {"info depth 0 score mate 0", finished(0, Score::mate(0), {})},
        {"info depth 14 currmove g1f3 currmovenumber 3", current},
        {"info string NNUE  evaluation using nn-1.nnue", message},
        {"info depth x nodes 5 score cp", unreadable},
        {"info depth 3 score cp 5 refutation d1h5 g6h5", finished(3, Score::centipawns(5), {})},
        {"bestmove e2e4", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [line, info] : cases) EXPECT_EQ(parse_uci_info(line), info) << line;
}

TEST(DepthLine, TornvalsLinesGiveTheReportAndTheLineInNotation) {
    SearchInfo chess = finished(12, Score::centipawns(-21), {"e7e5", "g1f3"});
    chess.seldepth = 24;
    chess.nodes = 1193017;
    chess.nps = 1149342;
    chess.hashfull = 97;
    chess.time = 1038;
    SearchInfo checkers = finished(14, Score::mate(-2), {"e3d4", "d6e5"});
    checkers.nodes = 873339;
    checkers.time = 196;
    checkers.nps = 4455811;
    const std::vector<std::pair<std::string, std::optional<DepthLine>>> cases = {
        {"# depth 12 seldepth 24 score cp -21 nodes 1193017 nps 1149342 hashfull 97 time 1038 line 1... e5 2. Nf3 pv "
         "e7e5 g1f3",
         DepthLine{chess, "1... e5 2. Nf3"}},
        {"# depth 14 score win -2 nodes 873339 time 196 nps 4455811 line 1. 10-15 23-18 pv e3d4 d6e5",
         DepthLine{checkers, "1. 10-15 23-18"}},
        {"# info depth 12 seldepth 24 score cp -21 nodes 1193017 nps 1149342 hashfull 97 time 1038 pv e7e5 g1f3",
         DepthLine{chess, ""}},
        {"# depth 2 score cp 5 line 1. e4", DepthLine{finished(2, Score::centipawns(5), {}), ""}},
        {"# endgame database: ready", std::nullopt},
        {"depth 2 score cp 5 pv e2e4", std::nullopt},
        {"#", std::nullopt},
    };
    for (const auto& [line, read] : cases) EXPECT_EQ(parse_depth_line(line), read) << line;
}

}  // namespace
}  // namespace search_info
