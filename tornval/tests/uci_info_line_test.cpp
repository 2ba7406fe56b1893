/*
 * Two tables pin the exact text made from an engine's search information. The first test sends raw
 * UCI lines through shown_thinking and protocol::depth_line, as the helper bridged does; the
 * second fills SearchInfo values by hand and writes them with uci::info_line. Results are compared
 * as whole strings, so a changed field order or a stray space fails a case.
 */
#include "uci/uci_info_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "chess/chess_game.h"
#include "protocol/search_report.h"

namespace tornval::testing {
namespace {

// What the bridge writes of an engine's line at the start position.
std::optional<std::string> bridged(const std::string& line) {
    // An empty optional means that nothing is written for the line, which the cases keep apart
    // from a line with text.
    const std::optional<SearchInfo> shown = uci::shown_thinking(line);
    if (!shown) return std::nullopt;
    // A fresh game supplies the position in which the pv is read. There "e2e4 e7e5 g1f3" becomes
    // "1. e4 e5 2. Nf3", while a pv such as "e7e5", not White's to play, loses its "line" field
    // and keeps only the raw "pv".
    const chess::ChessGame game;
    return protocol::depth_line(*shown, game);
}

TEST(UciInfoLine, TheBridgeShowsOneReportPerCompletedDepthAndNothingOfTheRest) {
    struct Case {
        std::string line;
        std::optional<std::string> shown;
    };
    const std::vector<Case> cases = {
        // A completed depth of Stockfish, in tornval's order and without the fields tornval does not write.
        {"info depth 12 seldepth 17 multipv 1 score cp 31 nodes 61846 nps 1030766 hashfull 21 tbhits 0 time 60 pv "
         "e2e4 e7e5 g1f3",
         "# depth 12 seldepth 17 score cp 31 nodes 61846 nps 1030766 hashfull 21 time 60 line 1. e4 e5 2. Nf3 pv e2e4 "
         "e7e5 g1f3"},
        {"info depth 9 score mate -3 time 5 nodes 900 pv e8d8 d1d7",
         "# depth 9 score mate -3 nodes 900 time 5 pv e8d8 d1d7"},
        {"info depth 20 seldepth 25 multipv 1 score cp 18 wdl 60 880 60 nodes 5 nps 5 time 1 pv d2d4",
         "# depth 20 seldepth 25 score cp 18 nodes 5 nps 5 time 1 line 1. d4 pv d2d4"},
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
    for (const Case& c : cases) EXPECT_EQ(bridged(c.line), c.shown) << c.line;
}

TEST(UciInfoLine, ReportsAreWrittenInOneOrderWithTheFieldsTheyHave) {
    SearchInfo full;
    full.depth = 7;
    full.seldepth = 11;
    full.multipv = 2;
    // The bound is written as a word after the number, giving "score cp -15 upperbound".
    full.score = search_info::Score{search_info::Score::Unit::CENTIPAWNS, -15, search_info::Score::Bound::UPPER};
    full.wdl = search_info::Wdl{100, 700, 200};
    full.nodes = 5000;
    full.nps = 100000;
    full.hashfull = 3;
    full.time = 50;
    full.pv = {"e2e4", "e7e5"};
    // Fields left unset are skipped without a placeholder, so this report goes straight from the
    // depth to currmove.
    SearchInfo current;
    current.depth = 9;
    current.currmove = "g1f3";
    current.currmovenumber = 4;
    SearchInfo mated;
    // Depth 0 and mate 0 are set values, not missing ones: both must appear in the line, so a
    // writer may not take zero for "absent".
    mated.depth = 0;
    mated.score = search_info::Score::mate(0);
    SearchInfo message;
    message.text = "Hash 64";
    const std::vector<std::pair<SearchInfo, std::string>> cases = {
        {full,
         "info depth 7 seldepth 11 multipv 2 score cp -15 upperbound wdl 100 700 200 nodes 5000 nps 100000 hashfull 3 "
         "time 50 pv e2e4 e7e5"},
        {current, "info depth 9 currmove g1f3 currmovenumber 4"},
        {mated, "info depth 0 score mate 0"},
        {message, "info string Hash 64"},
    };
    for (const auto& [info, line] : cases) EXPECT_EQ(uci::info_line(info), line);
}

}  // namespace
}  // namespace tornval::testing
