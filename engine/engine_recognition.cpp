/*
 * A small state machine fed by the session: started() begins the watching, line() and wrote()
 * weigh the output as it arrives, and tick() ends a wait that ran out. Those last three return a
 * step for the caller to carry out; nothing is sent or ended here. While watching, judge() decides
 * on a line; while probing, only "uciok", a position or a move list settles the matter. Settling
 * stops the judging but keeps the stored commands and lines, which are read afterwards.
 */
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
    // The size is compared first, so the index never passes the end; "moves" and "moves e2e4"
    // match, "movesx" does not.
    return line.starts_with(word) && (line.size() == word.size() || line[word.size()] == ' ');
}

// A byte no engine writes in a line of text: a control character other than tab.
bool holds_control_byte(std::string_view line) {
    return std::ranges::any_of(line, [](char c) {
        // Where char is signed, bytes from 0x80 up are negative; without the cast, UTF-8 letters
        // would count as below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t') || byte == 0x7F;
    });
}

// What only an engine of the protocol answers, even to "uci": a position or a move list.
bool protocol_reply(std::string_view line) {
    return starts_with_word(line, "position") || starts_with_word(line, "moves");
}

}  // namespace

EngineRecognition::Evidence EngineRecognition::judge(std::string_view line) {
    // The replies of the protocol: comments, errors, positions, moves.
    constexpr std::array<std::string_view, 4> PROTOCOL_WORDS = {"position", "moves", "move", "error"};
    if (line.starts_with('#')) return Evidence::PROTOCOL;
    // These words are tried before the search for complaints below, so "error (unknown command):
    // uci" is a protocol reply, not a sign against one.
    for (const std::string_view word : PROTOCOL_WORDS)
        if (starts_with_word(line, word)) return Evidence::PROTOCOL;
    // UCI's own words, and what a program says to a command it does not know
    // or to a handshake it takes for text.
    constexpr std::array<std::string_view, 4> UCI_WORDS = {"id", "uciok", "option", "info"};
    for (const std::string_view word : UCI_WORDS)
        if (starts_with_word(line, word)) return Evidence::NOT_PROTOCOL;
    if (holds_control_byte(line)) return Evidence::NOT_PROTOCOL;
    const std::string text = lower(line);
    for (const std::string_view sign : {std::string_view("unknown command"), protocol::HANDSHAKE})
        if (text.find(sign) != std::string::npos) return Evidence::NOT_PROTOCOL;
    return Evidence::NONE;
}

void EngineRecognition::started(std::int64_t /*now_ms*/) {
    state_ = State::WATCHING;
    kind_ = Kind::UNKNOWN;
    unanswered_bytes_ = 0;
    sent_.clear();
    answered_.clear();
}

void EngineRecognition::settle() {
    state_ = State::SETTLED;
    kind_ = Kind::UNKNOWN;
}

void EngineRecognition::known(Kind kind) {
    state_ = State::SETTLED;
    kind_ = kind;
}

EngineRecognition::Step EngineRecognition::probe(std::int64_t now_ms) {
    state_ = State::PROBING;
    probe_started_ms_ = now_ms;
    return Step::SEND_UCI;
}

EngineRecognition::Step EngineRecognition::line(std::string_view text, std::int64_t now_ms) {
    if (state_ == State::SETTLED) return Step::NONE;
    // Stored before it is judged, so that the line that sets off the probe can be quoted too.
    if (answered_.size() < QUOTED_LINES) answered_.emplace_back(text);
    if (state_ == State::PROBING) {
        if (starts_with_word(text, UCI_OK)) {
            known(Kind::UCI_ENGINE);
            return Step::START_BRIDGE;
        }
        // An engine of the protocol that was slow to show it.
        if (protocol_reply(text)) known(Kind::PROTOCOL_ENGINE);
        return Step::NONE;
    }
    switch (judge(text)) {
    case Evidence::PROTOCOL: known(Kind::PROTOCOL_ENGINE); return Step::NONE;
    case Evidence::NOT_PROTOCOL: return probe(now_ms);
    case Evidence::NONE: return Step::NONE;
    }
    return Step::NONE;
}

EngineRecognition::Step EngineRecognition::wrote(std::size_t bytes, std::int64_t now_ms) {
    if (state_ != State::WATCHING) return Step::NONE;
    // Adds up over chunks until started() clears it: 16384 bytes in all still wait, one more asks
    // "uci".
    unanswered_bytes_ += bytes;
    return unanswered_bytes_ > FLOOD_BYTES ? probe(now_ms) : Step::NONE;
}

void EngineRecognition::sent(std::string_view command) {
    // start_bridge() loops over this list through send(), which comes back here; the settled state
    // keeps the list from growing under that loop. The handshake is left out because
    // start_bridge() sends it first itself.
    if (state_ != State::SETTLED && command != UCI && command != protocol::HANDSHAKE) sent_.emplace_back(command);
}

EngineRecognition::Step EngineRecognition::tick(std::int64_t now_ms) {
    // Asked at 5000 ms, a tick at 6999 still waits and one at 7000 gives up; known() then settles,
    // so the step is given once.
    if (state_ != State::PROBING || now_ms - probe_started_ms_ < UCI_WAIT_MS) return Step::NONE;
    known(Kind::NOT_AN_ENGINE);
    return Step::GIVE_UP;
}

std::string EngineRecognition::error_line(std::string_view program) const {
    std::string line = "error (not an engine): " + std::string(program) +
                       " speaks neither this board's protocol (\"marlivant\") nor UCI (\"uci\" got no \"uciok\"); "
                       "it answered:";
    for (std::size_t i = 0; i < answered_.size(); ++i) line += (i == 0 ? " \"" : " / \"") + answered_[i] + "\"";
    return line;
}
