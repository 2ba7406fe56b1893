#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/event_queue.h"
#include "protocol/line_reader.h"
#include "protocol/output.h"

namespace tornval::testing {

// A protocol of the engine driven in the test's own process: the input goes
// through the line reader into the event queue, as the engine's input
// thread sends it, and the test takes the events and hands them to the
// protocol, as its run loop does; what the protocol writes is captured.
// Every wait is bounded, so a protocol that never answers fails the test.
class ProtocolDriver {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds WAIT{30};

    // handle: the protocol's; next: its next event, or nothing when none came by the time.
    using Handle = std::function<bool(const protocol::Event&)>;
    using Next = std::function<std::optional<protocol::Event>(Clock::time_point until)>;

    ProtocolDriver()
        : output_([this](std::string_view line) {
              const std::lock_guard lock(mutex_);
              lines_.emplace_back(line);
          }),
          reader_([this](std::string_view line, bool too_long) {
              protocol::Event event;
              event.kind = too_long ? protocol::Event::Kind::LINE_TOO_LONG : protocol::Event::Kind::LINE;
              event.line = std::string(line);
              events_.push(std::move(event));
          }) {}

    [[nodiscard]] protocol::Output& output() { return output_; }
    [[nodiscard]] protocol::EventQueue& events() { return events_; }
    void attach(Handle handle, Next next) {
        handle_ = std::move(handle);
        next_ = std::move(next);
    }

    // Sends one input line and handles every event there is now.
    void send(std::string_view line) {
        reader_.feed(line);
        reader_.feed("\n");
        drain();
    }
    // Closes the input; false when the protocol did not end at it.
    bool end_input() {
        reader_.finish();
        events_.push(protocol::Event{protocol::Event::Kind::END_OF_INPUT, {}, 0, {}});
        return !drain();
    }
    // Handles the events there are now; false once the protocol ended.
    bool drain() {
        while (running_) {
            std::optional<protocol::Event> event = next_(Clock::now());
            if (!event) break;
            running_ = handle_(*event);
        }
        return running_;
    }
    // Handles events until a line starting with prefix has been written
    // since the last such wait; false when none came in time.
    bool wait_for(std::string_view prefix) {
        const Clock::time_point deadline = Clock::now() + WAIT;
        for (;;) {
            {
                const std::lock_guard lock(mutex_);
                for (; seen_ < lines_.size(); ++seen_) {
                    if (lines_[seen_].starts_with(prefix)) {
                        ++seen_;
                        return true;
                    }
                }
            }
            if (!running_ || Clock::now() >= deadline) return false;
            // Short waits, so that a line the search thread writes is seen soon.
            if (std::optional<protocol::Event> event = next_(std::min(deadline, Clock::now() + TICK))) {
                running_ = handle_(*event);
            }
        }
    }

    // Every line written so far.
    [[nodiscard]] std::vector<std::string> lines() const {
        const std::lock_guard lock(mutex_);
        return lines_;
    }
    // The lines written so far but those that start with one of the prefixes.
    [[nodiscard]] std::vector<std::string> lines_without(const std::vector<std::string>& prefixes) const {
        std::vector<std::string> kept;
        for (const std::string& line : lines()) {
            bool skip = false;
            for (const std::string& prefix : prefixes) skip = skip || line.starts_with(prefix);
            if (!skip) kept.push_back(line);
        }
        return kept;
    }

private:
    static constexpr std::chrono::milliseconds TICK{20};

    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::size_t seen_ = 0;
    protocol::Output output_;
    protocol::EventQueue events_;
    protocol::LineReader reader_;
    Handle handle_;
    Next next_;
    bool running_ = true;
};

// One step of a conversation: a line to send, a wait for a reply, or
// something else the conversation does.
struct Step {
    enum class Kind { SEND, WAIT_FOR, END_INPUT, RELEASE };
    Kind kind = Kind::SEND;
    std::string text;
};
inline Step send(std::string text) { return {Step::Kind::SEND, std::move(text)}; }
inline Step wait_for(std::string prefix) { return {Step::Kind::WAIT_FOR, std::move(prefix)}; }
inline Step end_input() { return {Step::Kind::END_INPUT, {}}; }
inline Step release() { return {Step::Kind::RELEASE, {}}; }

// A reply as a conversation expects it: the whole line, or, ending in '*', its beginning.
inline bool reply_matches(const std::string& expected, const std::string& line) {
    if (!expected.empty() && expected.back() == '*') {
        return line.starts_with(std::string_view(expected).substr(0, expected.size() - 1));
    }
    return line == expected;
}

inline void expect_replies(const std::vector<std::string>& expected, const std::vector<std::string>& lines,
                           const std::string& name) {
    bool same = expected.size() == lines.size();
    for (std::size_t i = 0; same && i < lines.size(); ++i) same = reply_matches(expected[i], lines[i]);
    if (same) return;
    std::string written;
    for (const std::string& line : lines) written += "\n  " + line;
    ADD_FAILURE() << name << ": the replies were" << written;
}

}  // namespace tornval::testing
