#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "chess/movegen.h"
#include "chess/position.h"
#include "chess/search.h"
#include "chess/search_constants.h"
#include "chess/strength.h"
#include "chess/transposition_table.h"
#include "chess_test_position.h"
#include "uci/uci_info_line.h"

namespace tornval::chess {
namespace {

// A report as the text of a UCI info line after "info ".
std::string text_of(const SearchInfo& info) { return uci::info_line(info).substr(5); }

struct Thought {
    Move move;
    std::vector<std::string> info;
};

// Deep enough for every position here. The search runs by depth, not by
// the clock, so that a slow build (a sanitizer's) finds the same moves.
constexpr int THINK_DEPTH = 7;

Thought think(const std::string& fen, int knowledge, const std::vector<std::uint64_t>& history = {}, int threads = 1) {
    SearchOptions options;
    options.elo = knowledge_elo(knowledge);
    options.threads = threads;
    options.timed = false;
    options.max_depth = THINK_DEPTH;
    const std::atomic<bool> stop{false};
    SearchTables tables;
    Thought thought;
    thought.move = search(
                       position_of(fen), history, options, stop,
                       [&thought](const SearchInfo& info) { thought.info.push_back(text_of(info)); }, tables)
                       .best;
    return thought;
}

// The position after the moves written in coordinates.
Position after(const std::string& fen, const std::vector<std::string>& moves) {
    Position pos = position_of(fen);
    for (const std::string& text : moves) {
        const std::optional<Move> move = parse_uci_move(pos, text);
        EXPECT_TRUE(move.has_value()) << text;
        if (move) pos.make_move(*move);
    }
    return pos;
}

struct TacticCase {
    const char* name;
    const char* fen;
    std::set<std::string> answers;
};

const std::vector<TacticCase> TACTICS = {
    {"BackRankMateInOne", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", {"a1a8"}},
    {"ScholarsMateInOne", "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", {"h5f7"}},
    {"BlackMatesInOne", "2r3k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", {"c8c1"}},
    {"PromotionMatesInOne", "k7/4P3/1K6/8/8/8/8/8 w - - 0 1", {"e7e8q", "e7e8r"}},
    {"QuietMoveMatesInTwo", "k7/8/2K5/8/8/8/8/1R6 w - - 0 1", {"c6c7"}},
    {"BishopTakesHangingQueen", "rnb1kbnr/pppp1ppp/8/4p1q1/3P4/2N5/PPP1PPPP/R1BQKBNR w KQkq - 0 3", {"c1g5"}},
    {"KnightTakesHangingQueen", "rnbqkb1r/pppp1ppp/5n2/4p2Q/4P3/8/PPPP1PPP/RNB1KBNR b KQkq - 2 3", {"f6h5"}},
};

class FullStrengthTactic : public ::testing::TestWithParam<TacticCase> {};

TEST_P(FullStrengthTactic, FindsTheWinningMove) {
    const TacticCase& tactic = GetParam();
    const Thought thought = think(tactic.fen, 3);
    EXPECT_TRUE(tactic.answers.contains(thought.move.to_uci())) << tactic.fen << " played " << thought.move.to_uci();
}

INSTANTIATE_TEST_SUITE_P(Search, FullStrengthTactic, ::testing::ValuesIn(TACTICS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Search, OnTwoThreadsTheTacticsAreFoundAndAStopEndsEveryThread) {
    for (const TacticCase& tactic : TACTICS) {
        const Thought thought = think(tactic.fen, 3, {}, 2);
        EXPECT_TRUE(tactic.answers.contains(thought.move.to_uci()))
            << tactic.fen << " played " << thought.move.to_uci();
    }
    // A search without limits ends only by its stop, helpers and all.
    const Position pos = position_of("r1bq1rk1/2p1bppp/p1np1n2/1p2p3/4P3/1BP2N2/PP1P1PPP/RNBQR1K1 w - - 1 9");
    std::atomic<bool> stop{false};
    SearchOptions options;
    options.timed = false;
    options.threads = 2;
    SearchTables tables;
    std::uint64_t reported = 0;
    const SearchResult result = search(
        pos, {}, options, stop,
        [&](const SearchInfo& info) {
            reported = info.nodes.value_or(0);
            if (info.depth == 6) stop = true;
        },
        tables);
    EXPECT_TRUE(pos.is_legal(result.best)) << result.best.to_uci();
    EXPECT_GE(result.nodes, reported) << "the nodes of every thread";
}

TEST(Search, MateInTwoIsReportedAsMateInTwo) {
    const Thought thought = think("k7/8/2K5/8/8/8/8/1R6 w - - 0 1", 3);
    ASSERT_FALSE(thought.info.empty());
    EXPECT_NE(thought.info.back().find("score mate 2"), std::string::npos) << thought.info.back();
    EXPECT_NE(thought.info.back().find("pv c6c7 a8a7 b1a1"), std::string::npos) << thought.info.back();
}

// A proven mate ends a search that plays, but not analysis, which may yet
// find a shorter one, nor the other lines of a search of several; a mate
// search ends at a mate short enough.
TEST(Search, AMateEndsTheSearchOnlyWhereNothingIsLeftToFind) {
    struct Case {
        const char* name;
        bool stop_at_mate;
        int multi_pv;
        int mate_moves;
        int last_depth;
    };
    constexpr int MAX_DEPTH = 9;
    for (const Case& test : std::vector<Case>{
             {"a search that plays", true, 1, 0, 5},
             {"analysis", false, 1, 0, MAX_DEPTH},
             {"several lines", true, 2, 0, MAX_DEPTH},
             {"a search for a mate in two", true, 1, 2, 4},
             {"a search for a mate in one", true, 1, 1, MAX_DEPTH},
         }) {
        SearchOptions options;
        options.timed = false;
        options.max_depth = MAX_DEPTH;
        options.stop_at_mate = test.stop_at_mate;
        options.multi_pv = test.multi_pv;
        options.mate_moves = test.mate_moves;
        const std::atomic<bool> never{false};
        SearchTables tables;
        std::vector<SearchInfo> lines;
        const SearchResult result = search(
            position_of("k7/8/2K5/8/8/8/8/1R6 w - - 0 1"), {}, options, never,
            [&lines](const SearchInfo& report) {
                if (!report.pv.empty()) lines.push_back(report);
            },
            tables);
        ASSERT_FALSE(lines.empty()) << test.name;
        EXPECT_EQ(lines.back().depth, test.last_depth) << test.name << ": " << text_of(lines.back());
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&test](const SearchInfo& report) {
            return report.depth == test.last_depth && report.score == search_info::Score::mate(2);
        })) << test.name;
        EXPECT_EQ(result.best.to_uci(), "c6c7") << test.name;
    }
}

TEST(Search, ReportsOfTheEngineProtocolsSearchGiveDepthScoreNodesAndPv) {
    const std::atomic<bool> stop{false};
    std::vector<SearchInfo> info;
    SearchTables tables;
    (void)search_best_move(
        position_of("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"), {}, SearchLimits{1, 3, {}},
        stop, [&info](const SearchInfo& report) { info.push_back(report); }, tables);
    ASSERT_FALSE(info.empty());
    for (const SearchInfo& report : info) {
        EXPECT_TRUE(report.depth && report.score && report.nodes && !report.pv.empty()) << text_of(report);
    }
}

TEST(Search, OnlyLegalMoveIsPlayedAfterAShortSearchThatReportsIt) {
    // The white king must take the rook that checks it; the knight takes back.
    const Thought thought = think("k7/8/8/8/8/2n5/1r6/K7 w - - 0 1", 3);
    EXPECT_EQ(thought.move.to_uci(), "a1b2");
    ASSERT_FALSE(thought.info.empty());
    EXPECT_NE(thought.info.back().find(" pv a1b2"), std::string::npos) << thought.info.back();
}

// How a search ends, and what the case sets up for it.
struct EndCase {
    std::string name;
    std::string fen;
    std::function<void(SearchOptions&)> set_up;
    // When set, the search is stopped from outside once a report of this depth came.
    int stop_after_depth = 0;
};

// The report of the best line that came last: with a line, of the first line of play.
std::optional<SearchInfo> last_best_line(const std::vector<SearchInfo>& reports) {
    for (auto report = reports.rbegin(); report != reports.rend(); ++report) {
        if (!report->pv.empty() && (!report->multipv || *report->multipv == 1)) return *report;
    }
    return std::nullopt;
}

TEST(Search, TheLastReportedLineStartsWithTheMovePlayedAndItsSecondMoveIsThePonderMove) {
    const std::string middle_game = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    const std::vector<EndCase> cases = {
        {"depth", middle_game, [](SearchOptions& o) { o.max_depth = 6; }},
        {"nodes, in the middle of an iteration", middle_game, [](SearchOptions& o) { o.max_nodes = 30000; }},
        {"stop from outside", middle_game, [](SearchOptions&) {}, 5},
        {"time", middle_game,
         [](SearchOptions& o) {
             o.timed = true;
             o.budget = TimeBudget{20, 60};
         }},
        {"mate found", "k7/8/2K5/8/8/8/8/1R6 w - - 0 1", [](SearchOptions&) {}},
        {"one legal move", "k7/8/8/8/8/2n5/1r6/K7 w - - 0 1", [](SearchOptions&) {}},
        {"MultiPV", middle_game,
         [](SearchOptions& o) {
             o.multi_pv = 3;
             o.max_nodes = 40000;
         }},
        {"two threads", middle_game,
         [](SearchOptions& o) {
             o.threads = 2;
             o.max_nodes = 60000;
         }},
        {"a weak level picking a weaker move", std::string(START_FEN), [](SearchOptions& o) { o.elo = BEGINNER_ELO; }},
    };
    for (const EndCase& test : cases) {
        for (int run = 0; run < 3; ++run) {
            SearchOptions options;
            options.timed = false;
            options.max_depth = 30;
            test.set_up(options);
            std::atomic<bool> stop{false};
            SearchTables tables;
            std::vector<SearchInfo> reports;
            const SearchResult result = search(
                position_of(test.fen), {}, options, stop,
                [&](const SearchInfo& info) {
                    reports.push_back(info);
                    if (test.stop_after_depth > 0 && info.depth == test.stop_after_depth && info.score) stop = true;
                },
                tables);
            const std::optional<SearchInfo> last = last_best_line(reports);
            ASSERT_TRUE(last) << test.name;
            EXPECT_EQ(last->pv.front(), result.best.to_uci()) << test.name << ": " << text_of(*last);
            if (!result.ponder.is_null()) {
                ASSERT_GE(last->pv.size(), 2u) << test.name << ": " << text_of(*last);
                EXPECT_EQ(last->pv[1], result.ponder.to_uci()) << test.name << ": " << text_of(*last);
            }
        }
    }
}

TEST(Search, ALineEndsAtAPositionDrawnByRule) {
    // At 99 plies without a capture or pawn move, every rook or king move draws.
    const std::atomic<bool> never{false};
    SearchOptions options;
    options.timed = false;
    options.max_depth = 8;
    SearchTables tables;
    std::vector<SearchInfo> reports;
    const SearchResult result = search(
        position_of("8/8/8/4k3/8/8/8/R3K3 w - - 99 80"), {}, options, never,
        [&](const SearchInfo& info) { reports.push_back(info); }, tables);
    ASSERT_FALSE(reports.empty());
    for (const SearchInfo& info : reports) EXPECT_EQ(info.pv.size(), 1u) << text_of(info);
    EXPECT_TRUE(result.ponder.is_null()) << "no reply after the game is drawn";

    // Knights going back and forth: once the start position is about to
    // come a third time, the line stops at it.
    const std::vector<std::string> shuffle = {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1"};
    Position pos = position_of(std::string(START_FEN));
    std::vector<std::uint64_t> keys;
    for (const std::string& text : shuffle) {
        keys.push_back(pos.key());
        pos.make_move(*parse_uci_move(pos, text));
    }
    SearchInfo last;
    (void)search(
        pos, keys, options, never, [&](const SearchInfo& info) { last = info; }, tables);
    ASSERT_FALSE(last.pv.empty());
    if (last.pv.front() == "f6g8") {
        EXPECT_EQ(last.pv.size(), 1u) << text_of(last);
    }
    // Whatever the line, none of its positions comes a third time.
    std::vector<std::uint64_t> seen = keys;
    for (const std::string& text : last.pv) {
        seen.push_back(pos.key());
        EXPECT_LT(std::count(seen.begin(), seen.end(), pos.key()), 3) << text_of(last);
        pos.make_move(*parse_uci_move(pos, text));
    }
}

TEST(Search, NoLegalMoveGivesTheNullMove) {
    const std::vector<std::string> ended = {
        "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",     // stalemate
        "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1",  // checkmate
    };
    for (const std::string& fen : ended) {
        EXPECT_TRUE(think(fen, 3).move.is_null()) << fen;
    }
}

TEST(Search, LosingSideRepeatsAPositionOfTheGame) {
    // Black is a queen down; going back to h8 repeats the position before
    // the last move, a draw that beats every other move.
    const std::string fen = "6k1/8/8/8/8/8/8/1Q2K3 b - - 20 60";
    const std::vector<std::uint64_t> history = {after(fen, {"g8h8"}).key()};
    EXPECT_EQ(think(fen, 3, history).move.to_uci(), "g8h8");
    EXPECT_NE(think(fen, 3).move.to_uci(), "g8h8") << "h8 runs into the corner when it repeats nothing";
}

// A search of the start position under options, with its info lines.
SearchResult search_start(const SearchOptions& options, std::vector<std::string>* info = nullptr,
                          const std::atomic<bool>* stop_flag = nullptr) {
    const std::atomic<bool> never{false};
    SearchTables tables;
    return search(
        position_of(std::string(START_FEN)), {}, options, stop_flag != nullptr ? *stop_flag : never,
        [info](const SearchInfo& report) {
            if (info != nullptr) info->push_back(text_of(report));
        },
        tables);
}

TEST(Search, DepthAndNodeLimitsEndAnUntimedSearch) {
    SearchOptions depth_limited;
    depth_limited.timed = false;
    depth_limited.max_depth = 3;
    std::vector<std::string> info;
    const SearchResult by_depth = search_start(depth_limited, &info);
    ASSERT_EQ(info.size(), 3u);
    EXPECT_EQ(info.back().rfind("depth 3 seldepth ", 0), 0u) << info.back();
    EXPECT_TRUE(Position().is_legal(by_depth.best));

    SearchOptions node_limited;
    node_limited.timed = false;
    node_limited.max_nodes = 1;
    const SearchResult by_nodes = search_start(node_limited);
    EXPECT_TRUE(Position().is_legal(by_nodes.best)) << "even one node leaves a legal move";
}

TEST(Search, ACaptureThatLeavesTheLoneKingNoMoveIsNoWinEvenAtTheShallowestDepth) {
    // The knight checks; Qxc7 takes it and stalemates the king on a8.
    const std::atomic<bool> never{false};
    SearchOptions options;
    options.timed = false;
    options.max_depth = 1;
    SearchTables tables;
    const SearchResult result = search(
        position_of("k7/2n5/K7/8/8/8/8/2Q5 w - - 0 1"), {}, options, never, [](const SearchInfo&) {}, tables);
    EXPECT_NE(result.best.to_uci(), "c1c7");
    // Queen against knight: clearly winning, far from the stalemate's draw.
    EXPECT_GT(result.score.value_or(0), 200);
}

TEST(Search, SearchMovesRestrictTheRootAndTheExpectedReplyFollowsTheBestMove) {
    SearchOptions options;
    options.timed = false;
    options.max_depth = 5;
    options.search_moves = {Move(A2, A3), Move(H2, H3)};
    const SearchResult result = search_start(options);
    EXPECT_TRUE(result.best == Move(A2, A3) || result.best == Move(H2, H3)) << result.best.to_uci();
    Position after;
    after.make_move(result.best);
    EXPECT_TRUE(after.is_legal(result.ponder)) << result.ponder.to_uci();
}

TEST(Search, APonderingSearchIgnoresItsBudgetUntilThePonderingEnds) {
    // A budget of nothing would stop at once; pondering it runs to its depth.
    const std::atomic<bool> pondering{true};
    SearchOptions options;
    options.budget = TimeBudget{0, 0};
    options.max_depth = 6;
    options.pondering = &pondering;
    std::vector<std::string> info;
    search_start(options, &info);
    ASSERT_FALSE(info.empty());
    EXPECT_EQ(info.back().rfind("depth 6 ", 0), 0u) << info.back();
}

TEST(Search, StopBeforeTheStartStillGivesALegalMove) {
    const Position pos = position_of(std::string(START_FEN));
    const std::atomic<bool> stop{true};
    SearchTables tables;
    const Move move = search_best_move(pos, {}, SearchLimits{30, 3, {}}, stop, nullptr, tables);
    EXPECT_TRUE(pos.is_legal(move)) << move.to_uci();
}

TEST(Search, ALevelBelowFullStrengthEndsWithinItsNodeBudgetWithoutAClock) {
    const Position pos = position_of("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    struct Case {
        int elo;
        std::uint64_t go_nodes;  // the search's own node limit, 0 for none
        std::uint64_t most;
    };
    const std::uint64_t club_budget = strength_at_elo(CLUB_PLAYER_ELO).max_nodes;
    const std::vector<Case> cases = {
        {MIN_ELO, 0, strength_at_elo(MIN_ELO).max_nodes}, {CLUB_PLAYER_ELO, 0, club_budget},
        {2000, 0, strength_at_elo(2000).max_nodes},       {CLUB_PLAYER_ELO, club_budget / 10, club_budget / 10},
        {CLUB_PLAYER_ELO, club_budget * 10, club_budget},
    };
    for (const Case& c : cases) {
        SearchOptions options;
        options.timed = false;
        options.elo = c.elo;
        options.max_nodes = c.go_nodes;
        // Only a search that ignored its budget would run this long; it must not hang the tests.
        std::atomic<bool> stop{false};
        std::thread guard([&stop] {
            for (int i = 0; i < 600 && !stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            stop = true;
        });
        SearchTables tables;
        const SearchResult result = search(pos, {}, options, stop, nullptr, tables);
        stop = true;
        guard.join();
        EXPECT_TRUE(pos.is_legal(result.best)) << c.elo;
        EXPECT_GT(result.nodes, 0u) << c.elo;
        // The nodes counted while the search unwinds from the stop may pass the budget by a few.
        EXPECT_LE(result.nodes, c.most + 8) << c.elo << " with go nodes " << c.go_nodes;
    }
}

// The beginner looks only a few plies ahead, where full strength sees a quiet mate in three.
TEST(Search, BeginnerLevelLooksOnlyAFewPliesAhead) {
    const std::string fen = "1k6/8/8/2K5/8/8/8/7R w - - 0 1";
    const Thought full = think(fen, 3);
    ASSERT_FALSE(full.info.empty());
    EXPECT_EQ(full.info.back().rfind("depth " + std::to_string(THINK_DEPTH) + " ", 0), 0u) << full.info.back();
    EXPECT_NE(full.info.back().find(" score mate 3 "), std::string::npos) << full.info.back();
    const int cap = strength_at_elo(BEGINNER_ELO).max_depth;
    ASSERT_LT(cap, THINK_DEPTH);
    for (const std::string& line : think(fen, 1).info) {
        EXPECT_LE(std::stoi(line.substr(6)), cap) << line;
    }
}

TEST(Search, WeakLevelsVaryTheirMovesButPlayOnlyLegalOnes) {
    const std::vector<std::string> positions = {
        std::string(START_FEN),
        "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
        "8/2k5/8/3p4/3P4/8/5K2/8 w - - 0 40",
    };
    for (const int knowledge : {1, 2}) {
        for (const std::string& fen : positions) {
            const Position pos = position_of(fen);
            std::set<std::string> played;
            for (int run = 0; run < 12; ++run) {
                const Move move = think(fen, knowledge).move;
                EXPECT_TRUE(pos.is_legal(move)) << fen << " " << move.to_uci();
                played.insert(move.to_uci());
            }
            if (knowledge == 1) {
                EXPECT_GT(played.size(), 1u) << "the beginner always plays the same move in " << fen;
            }
        }
    }
}

// An untimed search to depth at a knowledge level.
SearchOptions to_depth(int depth, int knowledge = 3) {
    SearchOptions options;
    options.timed = false;
    options.max_depth = depth;
    options.elo = knowledge_elo(knowledge);
    return options;
}

TEST(SearchTables, WhatASearchLearnsStaysInTheTablesItWasGiven) {
    const Position pos = position_of("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    const std::atomic<bool> never{false};
    const SearchOptions options = to_depth(6);
    SearchTables kept;
    const std::uint64_t first = search(pos, {}, options, never, nullptr, kept).nodes;
    EXPECT_LT(search(pos, {}, options, never, nullptr, kept).nodes, first) << "the second search starts informed";
    SearchTables fresh;
    EXPECT_EQ(search(pos, {}, options, never, nullptr, fresh).nodes, first) << "fresh tables know nothing";
    kept.clear();
    EXPECT_EQ(search(pos, {}, options, never, nullptr, kept).nodes, first) << "cleared tables know nothing";
}

TEST(SearchTables, WeakerLevelsLeaveThePlayersTablesAlone) {
    const Position pos = position_of(std::string(START_FEN));
    const std::atomic<bool> never{false};
    SearchTables fresh;
    const std::uint64_t uninformed = search(pos, {}, to_depth(6), never, nullptr, fresh).nodes;
    for (const int knowledge : {1, 2}) {
        SearchTables tables;
        (void)search(pos, {}, to_depth(6, knowledge), never, nullptr, tables);
        EXPECT_EQ(search(pos, {}, to_depth(6), never, nullptr, tables).nodes, uninformed) << knowledge;
    }
}

TEST(TranspositionTable, StoredResultIsFoundWithItsMove) {
    TranspositionTable table(1);
    const Move move(E2, E4, Move::DOUBLE_PUSH);
    table.store(0x1234, 7, 55, 40, Bound::EXACT, move);
    const std::optional<TTData> entry = table.probe(0x1234);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->depth, 7);
    EXPECT_EQ(entry->score, 55);
    EXPECT_EQ(entry->bound, Bound::EXACT);
    EXPECT_EQ(Move::from_raw(entry->move), move);
    EXPECT_FALSE(table.probe(0x4321).has_value());
}

TEST(TranspositionTable, ResultWithoutMoveKeepsTheStoredMove) {
    TranspositionTable table(1);
    const Move move(G1, F3);
    table.store(99, 3, 10, 10, Bound::LOWER, move);
    table.store(99, 4, -20, 10, Bound::UPPER, NULL_MOVE);
    ASSERT_TRUE(table.probe(99).has_value());
    EXPECT_EQ(Move::from_raw(table.probe(99)->move), move);
    EXPECT_EQ(table.probe(99)->score, -20);
}

TEST(TranspositionTable, DeepResultsStayAndOldOnesGiveWay) {
    // A table of one cluster: every key lands in the same four entries.
    TranspositionTable table(0);
    for (std::uint64_t key = 1; key <= 4; ++key) {
        table.store(key, key == 1 ? 20 : 2, 0, 0, Bound::EXACT, NULL_MOVE);
    }
    table.store(5, 3, 0, 0, Bound::EXACT, NULL_MOVE);
    EXPECT_TRUE(table.probe(1).has_value()) << "the deep result of this search stays";
    EXPECT_TRUE(table.probe(5).has_value());

    TranspositionTable aged(0);
    aged.store(1, 20, 0, 0, Bound::EXACT, NULL_MOVE);
    for (int search = 0; search < 4; ++search) {
        aged.new_search();
    }
    for (std::uint64_t key = 2; key <= 5; ++key) {
        aged.store(key, 1, 0, 0, Bound::EXACT, NULL_MOVE);
    }
    EXPECT_FALSE(aged.probe(1).has_value()) << "a deep result of searches long ago goes first";
    for (std::uint64_t key = 2; key <= 5; ++key) {
        EXPECT_TRUE(aged.probe(key).has_value()) << key;
    }
}

TEST(TranspositionTable, ResizeForgetsEverythingAndTheTableKeepsWorking) {
    TranspositionTable table(1);
    table.store(42, 5, 1, 1, Bound::EXACT, Move(E2, E4, Move::DOUBLE_PUSH));
    table.resize(2);
    EXPECT_FALSE(table.probe(42).has_value());
    EXPECT_EQ(table.permille_full(), 0);
    table.store(42, 5, 1, 1, Bound::EXACT, NULL_MOVE);
    EXPECT_TRUE(table.probe(42).has_value());
}

TEST(TranspositionTable, WhileThreadsWriteTheSameEntriesEveryHitIsOneResultAsStored) {
    // A table of one cluster: eight positions fight for its four entries.
    TranspositionTable table(0);
    const auto move_of = [](std::uint64_t key) { return Move::from_raw(std::uint16_t(key * 0x0101)); };
    const auto store = [&table, &move_of](std::uint64_t key) {
        table.store(key, int(key), int(key) * 3, -int(key) * 5, key % 2 == 0 ? Bound::LOWER : Bound::UPPER,
                    move_of(key));
    };
    constexpr int ROUNDS = 1000000;
    std::atomic<bool> reading{true};
    std::vector<std::thread> writers;
    for (std::uint64_t first : {1, 5}) {
        writers.emplace_back([&store, &reading, first] {
            while (reading) {
                for (std::uint64_t key = first; key < first + 4; ++key) store(key);
            }
        });
    }
    bool torn = false;
    int hits = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        for (std::uint64_t key = 1; key <= 8; ++key) {
            const std::optional<TTData> entry = table.probe(key);
            if (!entry) continue;
            ++hits;
            torn = torn || entry->depth != int(key) || entry->score != int(key) * 3 || entry->eval != -int(key) * 5 ||
                   Move::from_raw(entry->move) != move_of(key) ||
                   entry->bound != (key % 2 == 0 ? Bound::LOWER : Bound::UPPER);
        }
    }
    reading = false;
    for (std::thread& writer : writers) writer.join();
    EXPECT_FALSE(torn) << "a hit mixed two results";
    EXPECT_GT(hits, 0) << "the reader met the writers' results";
}

TEST(TranspositionTable, MateScoresTravelBetweenPlies) {
    const int mate_in_5_from_root = VALUE_MATE - 5;
    const int stored = score_to_tt(mate_in_5_from_root, 3);
    EXPECT_EQ(stored, VALUE_MATE - 2) << "mate in 2 from the stored position";
    EXPECT_EQ(score_from_tt(stored, 7), VALUE_MATE - 9);
    EXPECT_EQ(score_from_tt(score_to_tt(-VALUE_MATE + 8, 4), 4), -VALUE_MATE + 8);
    EXPECT_EQ(score_from_tt(score_to_tt(123, 9), 30), 123);
}

}  // namespace
}  // namespace tornval::chess
