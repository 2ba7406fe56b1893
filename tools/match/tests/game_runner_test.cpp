#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "chess_search_engine.h"
#include "game_runner.h"
#include "match.h"
#include "match_options.h"
#include "support/temporary_directory.h"

namespace match {
namespace {

namespace fs = std::filesystem;

const std::string CHESS_START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

std::string checkers_program() { return (fs::path(TORNVAL_BINARY).parent_path() / "tornval-checkers").string(); }

// The scripted UCI engine in one of its modes moves first against tornval.
GameRecord scripted_game(const std::string& mode, const std::string& time_control) {
    std::string error;
    EngineSetup scripted{"scripted", std::string(MATCH_TEST_ENGINE) + " " + mode, "", "uci", {}, 0};
    EngineSetup tornval{"tornval", TORNVAL_BINARY, "", "marlivant", {}, 1};
    const TimeControl control = *TimeControl::parse(time_control, error);
    std::unique_ptr<Engine> first = make_engine(scripted, "chess");
    std::unique_ptr<Engine> second = make_engine(tornval, "chess");
    EXPECT_TRUE(first->start(control, error)) << error;
    EXPECT_TRUE(second->start(control, error)) << error;
    GameSetup setup;
    setup.variant = "chess";
    setup.opening = CHESS_START;
    setup.control = control;
    setup.time_margin_ms = 0;
    return play_game({first.get(), second.get()}, setup);
}

TEST(GameRunner, AnEngineThatMisbehavesLosesTheGame) {
    struct Case {
        const char* mode;
        const char* time_control;
        const char* reason;
        bool failed;
    };
    const std::vector<Case> cases = {
        {"illegal", "movetime=100", "scripted played illegal move e2e5", true},
        {"crash", "movetime=100", "scripted failed: the engine ended", true},
        {"slow", "movetime=100", "scripted lost on time", false},
    };
    for (const Case& c : cases) {
        const GameRecord record = scripted_game(c.mode, c.time_control);
        EXPECT_EQ(record.result, "0-1") << c.mode;
        EXPECT_EQ(record.reason.rfind(c.reason, 0), 0u) << c.mode << ": " << record.reason;
        EXPECT_EQ(record.engine_failed[0], c.failed) << c.mode;
        EXPECT_FALSE(record.engine_failed[1]) << c.mode;
        EXPECT_EQ(record.plies, 0) << c.mode;
    }
}

TEST(GameRunner, AGameOnAClockTellsTheLeastTimeEachSideHadLeft) {
    std::string error;
    const TimeControl control = *TimeControl::parse("2+0.05", error);
    EngineSetup engine_setup{"tornval", std::string(TORNVAL_BINARY) + " --uci", "", "uci", {{"Knowledge", "1"}}, 0};
    std::unique_ptr<Engine> first = make_engine(engine_setup, "chess");
    std::unique_ptr<Engine> second = make_engine(engine_setup, "chess");
    ASSERT_TRUE(first->start(control, error)) << error;
    ASSERT_TRUE(second->start(control, error)) << error;
    GameSetup setup;
    setup.variant = "chess";
    setup.opening = CHESS_START;
    setup.control = control;
    setup.rules.max_plies = 12;
    const GameRecord record = play_game({first.get(), second.get()}, setup);
    EXPECT_EQ(record.plies, 12) << record.reason;
    for (const std::optional<std::int64_t>& least : record.least_clock_ms) {
        ASSERT_TRUE(least.has_value());
        EXPECT_LT(*least, 2000);
        EXPECT_GT(*least, -setup.time_margin_ms);
    }
    // The clocks at the end: the last move's time left, its increment added.
    for (int side = 0; side < 2; ++side) {
        EXPECT_GE(record.clocks.remaining_ms[side], *record.least_clock_ms[side] + 50) << side;
        EXPECT_LE(record.clocks.remaining_ms[side], 2000 + 6 * 50) << side;
    }
}

// Moves that open the game come before the engines' first; the observer
// sees each of the engines' moves with the position it was asked in.
TEST(GameRunner, OpeningMovesAndAnObserverOfEveryMove) {
    std::string error;
    const TimeControl control = *TimeControl::parse("depth=1", error);
    ChessSearchEngine first("first");
    ChessSearchEngine second("second");
    GameSetup setup;
    setup.variant = "chess";
    setup.opening = CHESS_START;
    setup.control = control;
    setup.rules.max_plies = 5;
    setup.opening_moves = {{"e2e4"}, {"e7e5"}, {"g1f3"}};
    std::vector<std::string> positions;
    std::vector<int> movers;
    const GameRecord record =
        play_game({&first, &second}, setup, [&](const std::string& position, int mover, const EngineReply& reply) {
            positions.push_back(position);
            movers.push_back(mover);
            EXPECT_EQ(reply.moves.size(), 1u);
        });
    EXPECT_EQ(record.result, "1/2-1/2") << record.reason;
    EXPECT_EQ(record.plies, 5);
    ASSERT_EQ(record.positions.size(), 6u);
    EXPECT_EQ(record.positions[0], "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2");
    EXPECT_EQ(positions, std::vector<std::string>(record.positions.begin(), record.positions.end() - 1));
    EXPECT_EQ(movers, (std::vector<int>{1, 0, 1, 0, 1}));

    setup.opening_moves = {{"e2e4"}, {"e2e4"}};
    const GameRecord refused = play_game({&first, &second}, setup);
    EXPECT_NE(refused.setup_error.find("e2e4"), std::string::npos) << refused.setup_error;
    EXPECT_EQ(refused.result, "");
}

// Two short games of tornval-checkers against itself: both end by the
// rules, the summary counts them, and every position is written with its
// game's result for the tuner.
TEST(Match, PlaysBothColoursAndWritesTheSummaryAndThePositions) {
    TemporaryDirectory folder;
    std::ofstream(folder / "openings.txt")
        << "# one opening\n\n1p1p1p1p/p1p1p1p1/1p1p1p1p/8/8/P1P1P1P1/1P1P1P1P/P1P1P1P1 w\n";
    std::string error;
    const std::optional<MatchOptions> options = parse_match_options(
        {"--variant", "checkers", "--engine", "cmd=" + checkers_program(), "name=one", "knowledge=1", "--engine",
         "cmd=" + checkers_program(), "name=two", "knowledge=1", "--openings", folder / "openings.txt", "--tc",
         "movetime=20", "--positions", folder / "positions.txt", "--save-games", folder / "games"},
        error);
    ASSERT_TRUE(options) << error;
    std::ostringstream out;
    EXPECT_EQ(run_match(*options, out), 0) << out.str();
    const std::string text = out.str();
    EXPECT_NE(text.find("game 1/2 (opening 1) one - two: "), std::string::npos) << text;
    EXPECT_NE(text.find("game 2/2 (opening 1) two - one: "), std::string::npos) << text;
    EXPECT_NE(text.find("one vs two, checkers, movetime=20, 2 games"), std::string::npos) << text;
    EXPECT_NE(text.find("Elo difference: "), std::string::npos) << text;
    EXPECT_TRUE(fs::exists(folder / "games/game-00001.pdn"));
    EXPECT_TRUE(fs::exists(folder / "games/game-00002.pdn"));

    std::ifstream positions(folder / "positions.txt");
    std::string line;
    int lines = 0;
    int starts = 0;
    while (std::getline(positions, line)) {
        ++lines;
        const std::string label = line.substr(0, line.find(' '));
        EXPECT_TRUE(label == "1" || label == "0.5" || label == "0") << line;
        starts += line.substr(label.size() + 1) == "1p1p1p1p/p1p1p1p1/1p1p1p1p/8/8/P1P1P1P1/1P1P1P1P/P1P1P1P1 w";
    }
    EXPECT_GT(lines, 20);
    EXPECT_EQ(starts, 2);
}

TEST(Match, AnEngineThatCannotStartStopsTheMatch) {
    TemporaryDirectory folder;
    std::ofstream(folder / "openings.txt") << CHESS_START << "\n";
    std::string error;
    const std::optional<MatchOptions> options =
        parse_match_options({"--engine", "cmd=" + std::string(MATCH_TEST_ENGINE) + " gone", "--engine",
                             "cmd=" + std::string(TORNVAL_BINARY), "proto=marlivant", "--openings",
                             folder / "openings.txt", "--tc", "movetime=50"},
                            error);
    ASSERT_TRUE(options) << error;
    std::ostringstream out;
    EXPECT_EQ(run_match(*options, out), 1);
    EXPECT_NE(out.str().find("did not answer uci"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("0 games"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace match
