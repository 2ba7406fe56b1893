/*
 * Feeds an engine process bad, huge or oddly spaced input and checks that it keeps answering,
 * sends error lines for what it can't read and leaves the position alone. A getboard sent after
 * the junk shows where its replies end. The last tests check that the process exits with 0 on quit
 * or at the end of input, even in the middle of long work.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "protocol_engine_process.h"

namespace tornval::testing {
namespace {

const std::string START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Sends junk followed by getboard; every line before the position reply must be an error line.
std::vector<std::string> replies_to_junk(EngineProcess& engine, const std::string& junk) {
    engine.send_raw(junk);
    engine.send("getboard");
    std::vector<std::string> replies;
    EXPECT_TRUE(engine.read_until_prefix("position ", &replies)) << "the engine stopped answering";
    return replies;
}

TEST(ProtocolRobustness, UnknownWordsGetOneErrorLineEach) {
    EngineProcess engine;
    // Moves in capitals are refused, and a line of several words such as "xyzzy 1 2 3" still gets
    // a single error.
    const std::vector<std::string> replies = replies_to_junk(engine, "hello\nxyzzy 1 2 3\nE2E4\ne2e4e5\n1. Zz9\n");
    ASSERT_EQ(replies.size(), 5u);
    for (const std::string& reply : replies) {
        EXPECT_EQ(reply.rfind("error", 0), 0u) << reply;
    }
    EXPECT_EQ(replies[0], "error (unknown command): hello");
}

TEST(ProtocolRobustness, RandomBytesAreAnsweredWithAtMostOneErrorPerLine) {
    EngineProcess engine;
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(20240517);
    std::string junk;
    int lines = 0;
    for (int i = 0; i < 20000; ++i) {
        const char byte = char(random() % 256);
        junk.push_back(byte);
        lines += byte == '\n' ? 1 : 0;
    }
    // Ends the last junk line; otherwise getboard would be glued to it and no position would come
    // back.
    junk.push_back('\n');
    ++lines;
    const std::vector<std::string> replies = replies_to_junk(engine, junk);
    EXPECT_LE(int(replies.size()), lines);
    for (const std::string& reply : replies) {
        EXPECT_EQ(reply.rfind("error", 0), 0u) << reply;
        for (const char c : reply) {
            // Without the cast, bytes from 0x80 up would be negative where char is signed and
            // would fail the test.
            EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20) << "control byte in a reply";
        }
    }
    EXPECT_EQ(engine.board(), START);
}

TEST(ProtocolRobustness, MegabyteLineIsRefusedAndNothingElseHappens) {
    EngineProcess engine;
    // It starts with a real command, so the length alone must refuse it. Exactly one reply also
    // shows that the rest of the line is not read as further lines.
    const std::string huge = "setboard " + std::string(1024 * 1024, 'p') + "\n";
    const std::vector<std::string> replies = replies_to_junk(engine, huge);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].rfind("error (line too long)", 0), 0u) << replies[0];
    EXPECT_EQ(engine.board(), START);
}

TEST(ProtocolRobustness, LongUnknownWordIsEchoedShortened) {
    EngineProcess engine;
    const std::vector<std::string> replies = replies_to_junk(engine, std::string(5000, 'z') + "\n");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_LT(replies[0].size(), 100u);
}

TEST(ProtocolRobustness, CrlfLinesAndOuterBlanksAreAccepted) {
    EngineProcess engine;
    engine.send_raw("force\r\n  e2e4 \r\n\te7e5\t\r\n\r\n\n");
    EXPECT_EQ(engine.moves(), "e2e4 e7e5");
    // The one line is the answer to the question about the moves.
    EXPECT_EQ(engine.lines().size(), 1u) << "no reply to blank lines: " << engine.lines().front();
}

TEST(ProtocolRobustness, QuitEndsTheProcessEvenWhileThinking) {
    EngineProcess engine;
    engine.send("st 30");
    engine.send("go");
    // Makes sure that quit arrives during the search and not before it.
    ASSERT_TRUE(engine.read_until_prefix("# depth"));
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), std::optional<int>(0));
}

TEST(ProtocolRobustness, QuitEndsTheProcessDuringPerft) {
    EngineProcess engine;
    // From the start position this counts over three billion leaves, so quit comes while it is
    // still at work.
    engine.send("perft 7");
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), std::optional<int>(0));
}

TEST(ProtocolRobustness, EndOfInputEndsTheProcess) {
    EngineProcess engine;
    engine.send("st 30");
    engine.send("go");
    ASSERT_TRUE(engine.read_until_prefix("# depth"));
    // No quit is sent here: the closed input alone must stop the search.
    engine.close_input();
    EXPECT_EQ(engine.wait_exit(), std::optional<int>(0));
}

TEST(ProtocolRobustness, CommandsAfterQuitAreNotRead) {
    EngineProcess engine;
    // Both lines go out in one block, so getboard may already be in the engine's input when quit
    // is handled.
    engine.send_raw("quit\ngetboard\n");
    EXPECT_EQ(engine.wait_exit(), std::optional<int>(0));
    EXPECT_FALSE(engine.read_line(200));
}

}  // namespace
}  // namespace tornval::testing
