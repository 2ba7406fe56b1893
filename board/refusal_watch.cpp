#include "board/refusal_watch.h"

#include "engine/protocol.h"

void RefusalWatch::watch(std::string command) {
    command_ = std::move(command);
    state_ = State::SENDING;
}

std::optional<std::string> RefusalWatch::command_sent(std::string_view command, bool written) {
    switch (state_) {
    case State::IDLE: return std::nullopt;
    case State::SENDING:
        if (command != command_) return std::nullopt;
        if (written) {
            state_ = State::ANSWERING;
            return std::nullopt;
        }
        stop();
        return std::string(protocol::ERROR_WRITE);
    case State::ANSWERING:
        if (command != protocol::GETBOARD) stop();
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> RefusalWatch::line_arrived(const engine_reply::Reply& reply) {
    if (state_ != State::ANSWERING || reply.kind != engine_reply::Kind::ERROR) return std::nullopt;
    stop();
    return reply.text;
}

void RefusalWatch::stop() { state_ = State::IDLE; }
