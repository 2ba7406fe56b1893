#include "engine/engine_recognition.h"

#include <algorithm>
#include <array>

#include "engine/protocol.h"

namespace {

std::string lower(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return result;
}

bool starts_with_word(std::string_view line, std::string_view word) {
    return line.starts_with(word) && (line.size() == word.size() || line[word.size()] == ' ');
}

}  // namespace

EngineRecognition::Evidence EngineRecognition::judge(std::string_view line) {
    // The replies of the protocol: comments, errors, positions, moves.
    constexpr std::array<std::string_view, 4> PROTOCOL_WORDS = {"position", "moves", "move", "error"};
    if (line.starts_with('#')) return Evidence::PROTOCOL;
    for (const std::string_view word : PROTOCOL_WORDS)
        if (starts_with_word(line, word)) return Evidence::PROTOCOL;
    // UCI's own words, and what a program says to a command it does not know
    // or to a handshake it takes for text.
    constexpr std::array<std::string_view, 4> UCI_WORDS = {"id", "uciok", "option", "info"};
    for (const std::string_view word : UCI_WORDS)
        if (starts_with_word(line, word)) return Evidence::NOT_PROTOCOL;
    const std::string text = lower(line);
    for (const std::string_view sign : {std::string_view("unknown command"), protocol::HANDSHAKE})
        if (text.find(sign) != std::string::npos) return Evidence::NOT_PROTOCOL;
    return Evidence::NONE;
}

void EngineRecognition::started(std::int64_t /*now_ms*/) {
    state_ = State::WATCHING;
    sent_.clear();
    answered_.clear();
}

EngineRecognition::Step EngineRecognition::line(std::string_view text, std::int64_t now_ms) {
    if (state_ == State::SETTLED) return Step::NONE;
    if (answered_.size() < QUOTED_LINES) answered_.emplace_back(text);
    if (state_ == State::PROBING) {
        if (starts_with_word(text, UCI_OK)) {
            state_ = State::SETTLED;
            return Step::START_BRIDGE;
        }
        return Step::NONE;
    }
    switch (judge(text)) {
    case Evidence::PROTOCOL: state_ = State::SETTLED; return Step::NONE;
    case Evidence::NOT_PROTOCOL:
        state_ = State::PROBING;
        probe_started_ms_ = now_ms;
        return Step::SEND_UCI;
    case Evidence::NONE: return Step::NONE;
    }
    return Step::NONE;
}

void EngineRecognition::sent(std::string_view command) {
    if (state_ != State::SETTLED && command != UCI && command != protocol::HANDSHAKE) sent_.emplace_back(command);
}

EngineRecognition::Step EngineRecognition::tick(std::int64_t now_ms) {
    if (state_ != State::PROBING || now_ms - probe_started_ms_ < UCI_WAIT_MS) return Step::NONE;
    state_ = State::SETTLED;
    return Step::GIVE_UP;
}

std::string EngineRecognition::error_line(std::string_view program) const {
    std::string line = "error (not an engine): " + std::string(program) +
                       " speaks neither this board's protocol (\"marlivant\") nor UCI (\"uci\" got no \"uciok\"); "
                       "it answered:";
    for (std::size_t i = 0; i < answered_.size(); ++i) line += (i == 0 ? " \"" : " / \"") + answered_[i] + "\"";
    return line;
}
