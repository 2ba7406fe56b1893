#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/engine_reply.h"

// Watches for the engine's answer to a save or load that the user asked
// for, so that a refusal is shown on the board and not only in the console.
// The engine reports a refused command with an error line (a line
// containing "error" that is no comment, position or move list); the
// answer to the watched command is the first such line that the engine
// writes after it, before the board sends any other command but "getboard"
// (Load game as asks for the board right after the load).
class RefusalWatch {
public:
    // The command about to be sent.
    void watch(std::string command);
    // A command was sent (written) or could not be; the refusal to show when
    // it was the watched one and never reached the engine.
    [[nodiscard]] std::optional<std::string> command_sent(std::string_view command, bool written);
    // An engine line arrived; the refusal to show when it is one.
    [[nodiscard]] std::optional<std::string> line_arrived(const engine_reply::Reply& reply);
    // Gives up waiting for an answer.
    void stop();

    // The command watched, while it is.
    [[nodiscard]] const std::string& command() const { return command_; }
    [[nodiscard]] bool watching() const { return state_ != State::IDLE; }

private:
    enum class State { IDLE, SENDING, ANSWERING };
    State state_ = State::IDLE;
    std::string command_;
};
