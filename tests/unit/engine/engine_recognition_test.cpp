#include "engine/engine_recognition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/protocol.h"

namespace {

using Evidence = EngineRecognition::Evidence;
using Step = EngineRecognition::Step;

TEST(EngineRecognition, ALineSaysWhetherItsProgramSpeaksTheBoardsProtocol) {
    struct Case {
        std::string line;
        Evidence evidence;
    };
    const std::vector<Case> cases = {
        // What engines of the protocol answer: tornval's greeting, replies, errors.
        {"# tornval 1.0.0 (chess)", Evidence::PROTOCOL},
        {"#", Evidence::PROTOCOL},
        {"position rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", Evidence::PROTOCOL},
        {"moves e2e4", Evidence::PROTOCOL},
        {"move e7e5", Evidence::PROTOCOL},
        {"error (unknown command): marlivant", Evidence::PROTOCOL},
        // Stockfish's complaint, an echo of the handshake, UCI's own words.
        {"Unknown command: 'marlivant'. Type help for more information.", Evidence::NOT_PROTOCOL},
        {"unknown command load lastgame.mvg", Evidence::NOT_PROTOCOL},
        {"marlivant", Evidence::NOT_PROTOCOL},
        {"What is MARLIVANT?", Evidence::NOT_PROTOCOL},
        {"id name Stockfish 15.1", Evidence::NOT_PROTOCOL},
        {"uciok", Evidence::NOT_PROTOCOL},
        {"option name Hash type spin default 16 min 1 max 33554432", Evidence::NOT_PROTOCOL},
        {"info string NNUE evaluation enabled", Evidence::NOT_PROTOCOL},
        // Says nothing either way: a banner, a status text.
        {"Stockfish 15.1 by the Stockfish developers (see AUTHORS file)", Evidence::NONE},
        {"White to move", Evidence::NONE},
        {"identity", Evidence::NONE},
        {"movers", Evidence::NONE},
        {"", Evidence::NONE},
    };
    for (const Case& c : cases) EXPECT_EQ(EngineRecognition::judge(c.line), c.evidence) << c.line;
}

// Feeds lines at the times given (ms) and collects the steps, then a tick at the end.
struct Outcome {
    std::vector<Step> steps;
    Step last_tick = Step::NONE;
};

Outcome run(EngineRecognition& recognition, const std::vector<std::pair<std::int64_t, std::string>>& lines,
            std::int64_t tick_at) {
    Outcome result;
    recognition.started(0);
    for (const auto& [at, line] : lines) result.steps.push_back(recognition.line(line, at));
    result.last_tick = recognition.tick(tick_at);
    return result;
}

TEST(EngineRecognition, OnlyAProgramThatShowedItIsNoProtocolEngineIsAskedUci) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::int64_t, std::string>> lines;
        std::int64_t tick_at;
        std::vector<Step> steps;
        Step last_tick;
    };
    const std::vector<Case> cases = {
        {"tornval",
         {{5, "# tornval 1.0.0 (chess)"}, {900, "Unknown command"}},
         5000,
         {Step::NONE, Step::NONE},
         Step::NONE},
        {"silent protocol engine", {}, 60000, {}, Step::NONE},
        {"status first, position later",
         {{5, "ready"}, {1000, "position 8/8/8/8/8/8/8/K6k w"}, {1100, "unknown command"}},
         60000,
         {Step::NONE, Step::NONE, Step::NONE},
         Step::NONE},
        {"stockfish",
         {{5, "Stockfish 15.1 by the Stockfish developers (see AUTHORS file)"},
          {6, "Unknown command: 'marlivant'. Type help for more information."},
          {40, "id name Stockfish 15.1"},
          {41, "uciok"}},
         5000,
         {Step::NONE, Step::SEND_UCI, Step::NONE, Step::START_BRIDGE},
         Step::NONE},
        {"neither: an echo", {{5, "marlivant"}, {100, "uci"}}, 2004, {Step::SEND_UCI, Step::NONE}, Step::NONE},
        {"neither: an echo, timed out",
         {{5, "marlivant"}, {100, "uci"}},
         2005,
         {Step::SEND_UCI, Step::NONE},
         Step::GIVE_UP},
        {"uciok too late", {{5, "marlivant"}}, 2005, {Step::SEND_UCI}, Step::GIVE_UP},
    };
    for (const Case& c : cases) {
        EngineRecognition recognition;
        const Outcome result = run(recognition, c.lines, c.tick_at);
        EXPECT_EQ(result.steps, c.steps) << c.name;
        EXPECT_EQ(result.last_tick, c.last_tick) << c.name;
    }
}

TEST(EngineRecognition, TheBoardsCommandsAfterTheHandshakeAreKeptForTheBridge) {
    EngineRecognition recognition;
    recognition.started(0);
    for (const char* command : {"marlivant", "load lastgame.mvg", "style knowledge1", "st 7", "getboard"})
        recognition.sent(command);
    EXPECT_EQ(recognition.line("Unknown command: 'marlivant'.", 10), Step::SEND_UCI);
    recognition.sent("uci");
    recognition.sent("e2e4");
    EXPECT_EQ(recognition.sent_commands(),
              (std::vector<std::string>{"load lastgame.mvg", "style knowledge1", "st 7", "getboard", "e2e4"}));
    EXPECT_EQ(recognition.line("uciok", 20), Step::START_BRIDGE);
    recognition.sent("getboard");
    EXPECT_EQ(recognition.sent_commands().size(), 5u) << "once known, nothing more is kept";
}

TEST(EngineRecognition, TheErrorNamesTheProgramAndWhatItAnswered) {
    EngineRecognition recognition;
    recognition.started(0);
    for (const char* line : {"hello", "marlivant", "uci", "more", "and more"}) (void)recognition.line(line, 1);
    EXPECT_EQ(recognition.tick(3000), Step::GIVE_UP);
    EXPECT_EQ(recognition.error_line("/usr/bin/cat"),
              "error (not an engine): /usr/bin/cat speaks neither this board's protocol (\"marlivant\") nor UCI "
              "(\"uci\" got no \"uciok\"); it answered: \"hello\" / \"marlivant\" / \"uci\"");
}

TEST(BridgedEngine, TheBridgesLinesSayWhetherItsEngineRuns) {
    struct Case {
        std::string line;
        std::optional<bool> plays;
    };
    const std::vector<Case> cases = {
        {"# uci engine: Stockfish 15.1 (/usr/games/stockfish)", true},
        {"error (uci engine): cannot start /x/stockfish: No such file or directory", false},
        {"error (uci engine): no UCI engine stockfish beside tornval, in PATH or in /usr/games", false},
        {"error (uci engine): /usr/games/stockfish ended 3 times in a row and is not started again", false},
        {"error (uci engine): /usr/games/stockfish was killed by signal 9", std::nullopt},
        {"# starting /usr/games/stockfish again", std::nullopt},
        {"# uci engine: ", std::nullopt},
        {"position 8/8/8/8/8/8/8/K6k w", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(protocol::bridged_engine_plays(c.line), c.plays) << c.line;
}

}  // namespace
