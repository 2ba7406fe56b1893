/*
 * Runs whole conversations with the chess protocol inside the test process and compares what it
 * wrote, line by line, with the expected replies. Each table entry is a list of steps;
 * EngineConversation carries them out through the driver, whose two callbacks fetch and handle the
 * protocol's events. The game's search lasts until a shared flag is set or a stop arrives, so a
 * case can place commands before or after the end of a search whatever the machine's speed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "chess/chess_game.h"
#include "protocol/engine_protocol.h"
#include "protocol_driver.h"

namespace tornval::testing {
namespace {

// Chess whose engine thinks until it is stopped or let go, then plays the
// move it was given (or hints it): the test decides when a search ends.
class HeldChessGame : public chess::ChessGame {
public:
    HeldChessGame(std::string reply, std::shared_ptr<std::atomic<bool>> released)
        : reply_(std::move(reply)), released_(std::move(released)) {}

    // Ignores the limits and polls both flags every millisecond. The reply is returned however the
    // loop ends, so a stopped search delivers a result too, and it is up to the protocol to drop
    // it after force or undo.
    std::vector<std::string> think(const SearchLimits&, const std::atomic<bool>& stop, const InfoSink&) override {
        while (!stop && !*released_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return {reply_};
    }

private:
    std::string reply_;
    std::shared_ptr<std::atomic<bool>> released_;
};

struct EngineConversation {
    // Declared first because the protocol's initializer uses this flag and the driver. Members are
    // destroyed in reverse order, so the protocol goes while its output and event queue still
    // exist.
    std::shared_ptr<std::atomic<bool>> released = std::make_shared<std::atomic<bool>>(false);
    ProtocolDriver driver;
    protocol::EngineProtocol protocol{std::make_unique<HeldChessGame>("e7e5", released), driver.output(),
                                      driver.events()};

    EngineConversation() {
        driver.attach([this](const protocol::Event& event) { return protocol.handle(event); },
                      [this](ProtocolDriver::Clock::time_point until) { return protocol.next_event(until); });
    }

    std::vector<std::string> run(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            switch (step.kind) {
            case Step::Kind::SEND: driver.send(step.text); break;
            case Step::Kind::WAIT_FOR: EXPECT_TRUE(driver.wait_for(step.text)) << "no " << step.text; break;
            case Step::Kind::END_INPUT: EXPECT_TRUE(driver.end_input()) << "the input ended, the protocol not"; break;
            case Step::Kind::RELEASE: *released = true; break;
            }
        }
        // Handles events still queued after the last step; does nothing once the protocol has
        // ended.
        driver.drain();
        return driver.lines();
    }
};

// No en passant square after e7e5: no white pawn stands on d5 or f5 to take on e6.
const std::string AFTER_E4_E5 = "position rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2";

struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> replies;
};

// What the user or the board sends while the engine thinks, and what comes back, in order.
TEST(EngineProtocolInProcess, AnswersCommandsAroundTheEnginesThinkingInOrder) {
    // Without release() a search ends only by the stop flag, so the move in the movetime case
    // proves that the deadline set it. The overlong line has 70 * 1024 = 71680 bytes, above the
    // 65536 of 64 KiB.
    const std::vector<Case> cases = {
        {"the engine's move, once it has thought",
         {send("e2e4"), release(), wait_for("position"), send("getmoves")},
         {"move e7e5", AFTER_E4_E5, "moves e2e4 e7e5"}},
        {"a result that comes after force is dropped",
         {send("e2e4"), send("force"), release(), send("getmoves")},
         {"moves e2e4"}},
        {"a result that comes after undo is dropped",
         {send("e2e4"), send("undo"), release(), send("getmoves")},
         {"moves"}},
        {"perft, hint and a move wait while the engine thinks",
         {send("e2e4"), send("perft 1"), send("hint"), send("d2d4"), release(), wait_for("position")},
         {"error (thinking): perft waits until the engine has moved",
          "error (thinking): hint waits until the engine has moved", "error (not your turn): d2d4", "move e7e5",
          AFTER_E4_E5}},
        {"a hint is told, not played",
         {send("force"), send("e2e4"), send("hint"), release(), wait_for("# hint"), send("getmoves")},
         {"# hint e5", "moves e2e4"}},
        {"movetime stops the thinking at its deadline",
         {send("movetime 20"), send("e2e4"), wait_for("position")},
         {"move e7e5", AFTER_E4_E5}},
        {"the end of the input while the engine thinks ends it with no move", {send("e2e4"), end_input()}, {}},
        {"quit while the engine thinks", {send("e2e4"), send("quit")}, {}},
        {"an overlong line is refused and the next one read",
         {send(std::string(70 * 1024, 'x')), send("getmoves")},
         {"error (line too long): input lines are limited to 64 KiB", "moves"}},
    };
    for (const Case& test : cases) {
        EngineConversation conversation;
        expect_replies(test.replies, conversation.run(test.steps), test.name);
    }
}

}  // namespace
}  // namespace tornval::testing
