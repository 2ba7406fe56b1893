/*
 * Feeds EngineRecognition with invented lines, byte counts and times, so no program runs and no
 * test waits. judge rates one line by itself; line, wrote and tick add the course of time and
 * return the step the caller has to take: ask "uci", start the bridge or give up. What was learned
 * lasts from one started to the next or to settle, and is read through kind, answered,
 * sent_commands and error_line. The last test covers protocol::bridged_engine_plays, which reads
 * the bridge's own lines.
 */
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
    // The keywords count as whole words at the start of a line: "move e7e5" is evidence, "movers"
    // and "White to move" are not, and "identity" is not taken for "id". A tab and bytes above
    // 0x7f do not make a line binary, while a zero byte or an escape does. The first binary
    // literal is split because the E after \x7f is a hex digit and would join the escape; the
    // explicit lengths keep zero bytes inside the string.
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
        // Control bytes: binary garbage, never a line of an engine.
        {std::string("\x7f"
                     "ELF\x02\x01",
                     6),
         Evidence::NOT_PROTOCOL},
        {std::string("a\0b", 3), Evidence::NOT_PROTOCOL},
        {"\x1b[31mred", Evidence::NOT_PROTOCOL},
        {"tab\tseparated", Evidence::NONE},
        {"caf\xc3\xa9", Evidence::NONE},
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
    // Holds one step for each line fed, in the same order, Step::NONE included.
    std::vector<Step> steps;
    Step last_tick = Step::NONE;
};

// The start is at 0, so the times in the tables count from the start of the program. tick is
// called once, after the last line, so a wait that ran out shows in last_tick.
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
    // The wait for "uciok" lasts 2000 ms from the line that led to the question. With "marlivant"
    // echoed at 5, a tick at 2004 still gives NONE and one at 2005 gives GIVE_UP; the echo of
    // "uci" at 100 does not extend it. Evidence for the protocol is final: after tornval's
    // greeting at 5, the "Unknown command" at 900 asks nothing. Silence is no evidence either, so
    // the silent engine is not asked even at 60000.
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

// What programs write after their start, chunk by chunk, and what they are
// then known as: only an answer of an engine makes one; a flood or garbage
// is asked "uci" and, with no "uciok", is no engine; silence stays unknown.
TEST(EngineRecognition, WhatAProgramAnswersMakesItKnown) {
    using Kind = EngineRecognition::Kind;
    struct Chunk {
        std::int64_t at;
        std::vector<std::string> lines;  // the chunk's lines as the transcript gets them
        std::size_t bytes;               // the chunk's size, repeated lines included
    };
    struct Case {
        const char* name;
        std::vector<Chunk> chunks;
        std::int64_t tick_at;
        // Has one entry more than chunks, so "silence", which has no chunk, still lists one step.
        std::vector<Step> steps;  // per chunk, then the final tick's
        Kind kind;
    };
    // Two halves reach FLOOD_BYTES without passing it, which is not yet a flood, and the single
    // byte of the third chunk passes it. The row therefore needs an even FLOOD_BYTES; with an odd
    // one the three chunks would add up to just the limit.
    const std::size_t half_flood = EngineRecognition::FLOOD_BYTES / 2;
    // Bytes add up over the chunks even when a chunk brings no new line, as in the flood rows. The
    // several-readings flood is asked at 15, so its tick at 2015 is the first that may give up. In
    // the last row "unknown command" leads to the question at 5, but the position at 900 arrives
    // within the wait and makes it a protocol engine; the tick at 5000 must then no longer give
    // up.
    const std::vector<Case> cases = {
        {"tornval", {{5, {"# tornval 1.0.0 (chess)"}, 24}}, 5000, {Step::NONE, Step::NONE}, Kind::PROTOCOL_ENGINE},
        {"a silent engine answering getboard",
         {{1000, {"position rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w"}, 56}},
         60000,
         {Step::NONE, Step::NONE},
         Kind::PROTOCOL_ENGINE},
        {"a UCI engine",
         {{5, {"Stockfish 15.1 by the Stockfish developers (see AUTHORS file)"}, 62},
          {6, {"Unknown command: 'marlivant'. Type help for more information."}, 62},
          {40, {"id name Stockfish 15.1", "uciok"}, 29}},
         5000,
         {Step::NONE, Step::SEND_UCI, Step::START_BRIDGE, Step::NONE},
         Kind::UCI_ENGINE},
        {"cat's echo",
         {{5, {"marlivant"}, 10}, {100, {"uci"}, 4}},
         2005,
         {Step::SEND_UCI, Step::NONE, Step::GIVE_UP},
         Kind::NOT_AN_ENGINE},
        // One "y" reaches the transcript; the chunk held thousands.
        {"yes's flood",
         {{5, {"y"}, 65534}, {105, {}, 65534}},
         2005,
         {Step::SEND_UCI, Step::NONE, Step::GIVE_UP},
         Kind::NOT_AN_ENGINE},
        {"output just short of a flood",
         {{5, {"y"}, EngineRecognition::FLOOD_BYTES}},
         60000,
         {Step::NONE, Step::NONE},
         Kind::UNKNOWN},
        {"a flood over several readings",
         {{5, {"y"}, half_flood}, {10, {}, half_flood}, {15, {}, 1}},
         2015,
         {Step::NONE, Step::NONE, Step::SEND_UCI, Step::GIVE_UP},
         Kind::NOT_AN_ENGINE},
        {"silence", {}, 600000, {Step::NONE}, Kind::UNKNOWN},
        {"a line of text, then silence", {{5, {"hello"}, 6}}, 600000, {Step::NONE, Step::NONE}, Kind::UNKNOWN},
        {"binary garbage",
         {{5,
           {std::string("\x7f"
                        "ELF\x02",
                        5)},
           6}},
         2005,
         {Step::SEND_UCI, Step::GIVE_UP},
         Kind::NOT_AN_ENGINE},
        {"an engine of the protocol that was asked uci",
         {{5, {"Loading...", "unknown command marlivant"}, 37}, {900, {"position 8/8/8/8/8/8/8/K6k w"}, 29}},
         5000,
         {Step::SEND_UCI, Step::NONE, Step::NONE},
         Kind::PROTOCOL_ENGINE},
    };
    for (const Case& c : cases) {
        EngineRecognition recognition;
        recognition.started(0);
        std::vector<Step> steps;
        for (const Chunk& chunk : c.chunks) {
            Step step = Step::NONE;
            // All lines of the chunk are fed even after one has given a step, because later lines
            // still change what is known. The first step other than NONE stands for the chunk: "id
            // name Stockfish 15.1" gives NONE and "uciok" after it START_BRIDGE.
            for (const std::string& line : chunk.lines) {
                const Step by_line = recognition.line(line, chunk.at);
                if (step == Step::NONE) step = by_line;
            }
            // The bytes are reported after the lines, and just when no line gave a step, so what
            // the text says goes before its amount.
            if (step == Step::NONE) step = recognition.wrote(chunk.bytes, chunk.at);
            steps.push_back(step);
        }
        steps.push_back(recognition.tick(c.tick_at));
        EXPECT_EQ(steps, c.steps) << c.name;
        EXPECT_EQ(recognition.kind(), c.kind) << c.name;
        // NOT_AN_ENGINE is a verdict but no answer: answered has to be false for it, as it is for
        // UNKNOWN.
        EXPECT_EQ(recognition.answered(), c.kind == Kind::PROTOCOL_ENGINE || c.kind == Kind::UCI_ENGINE) << c.name;
    }
}

// Goes through both ways back to UNKNOWN: settle after a greeting, and started after a program was
// given up. A verdict that outlived its program would be applied to the next one.
TEST(EngineRecognition, AStopOrANewStartForgetsWhatWasKnown) {
    EngineRecognition recognition;
    recognition.started(0);
    (void)recognition.line("# tornval 1.0.0 (chess)", 5);
    ASSERT_TRUE(recognition.answered());
    recognition.settle();
    EXPECT_EQ(recognition.kind(), EngineRecognition::Kind::UNKNOWN);
    recognition.started(10);
    (void)recognition.line("marlivant", 15);
    // The refusal came at 15, so the wait of 2000 ms ends at 2015; the start at 10 does not count.
    EXPECT_EQ(recognition.tick(2015), Step::GIVE_UP);
    recognition.started(3000);
    EXPECT_EQ(recognition.kind(), EngineRecognition::Kind::UNKNOWN);
}

TEST(EngineRecognition, TheBoardsCommandsAfterTheHandshakeAreKeptForTheBridge) {
    EngineRecognition recognition;
    recognition.started(0);
    for (const char* command : {"marlivant", "load lastgame.mvg", "style knowledge1", "st 7", "getboard"})
        recognition.sent(command);
    EXPECT_EQ(recognition.line("Unknown command: 'marlivant'.", 10), Step::SEND_UCI);
    recognition.sent("uci");
    recognition.sent("e2e4");
    // The list keeps the order of sending, since the bridge's engine has to get the same game.
    // "marlivant" and "uci" are missing because they belong to the recognition itself. "e2e4" was
    // sent after the question but before its answer, so it still has to be kept.
    EXPECT_EQ(recognition.sent_commands(),
              (std::vector<std::string>{"load lastgame.mvg", "style knowledge1", "st 7", "getboard", "e2e4"}));
    EXPECT_EQ(recognition.line("uciok", 20), Step::START_BRIDGE);
    recognition.sent("getboard");
    EXPECT_EQ(recognition.sent_commands().size(), 5u) << "once known, nothing more is kept";
}

TEST(EngineRecognition, TheErrorNamesTheProgramAndWhatItAnswered) {
    EngineRecognition recognition;
    recognition.started(0);
    // Five lines go in and the error quotes the first three. "hello" is among them although it is
    // no evidence, so lines are remembered from the start and not from the question on.
    for (const char* line : {"hello", "marlivant", "uci", "more", "and more"}) (void)recognition.line(line, 1);
    // The echo of "marlivant" at 1 started the wait, which was over at 2001.
    EXPECT_EQ(recognition.tick(3000), Step::GIVE_UP);
    EXPECT_EQ(recognition.error_line("/usr/bin/cat"),
              "error (not an engine): /usr/bin/cat speaks neither this board's protocol (\"marlivant\") nor UCI "
              "(\"uci\" got no \"uciok\"); it answered: \"hello\" / \"marlivant\" / \"uci\"");
}

TEST(BridgedEngine, TheBridgesLinesSayWhetherItsEngineRuns) {
    struct Case {
        std::string line;
        // Has three states: nullopt means that the line tells nothing new, so a caller must keep
        // what it knew and not read it as false.
        std::optional<bool> plays;
    };
    // An engine killed by a signal may be started again, so that line decides nothing; the one
    // that says it "is not started again" gives false. A "# uci engine: " without a name is not
    // taken as a running engine.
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
