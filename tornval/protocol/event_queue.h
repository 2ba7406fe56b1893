#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tornval::protocol {

// Something the command handler must act on, in the order it happened.
struct Event {
    enum class Kind {
        LINE,           // a command line from the input
        LINE_TOO_LONG,  // an input line that was over the cap and discarded
        END_OF_INPUT,   // the input is closed
        SEARCH_DONE,    // the search thread finished thinking
        JOB_DONE,       // the search thread finished some other job (perft)
    };
    Kind kind = Kind::LINE;
    std::string line;
    std::uint64_t job = 0;           // which job of the search thread finished
    std::vector<std::string> moves;  // the moves chosen by a search
};

// Events from the input thread and the search thread, handed to the one
// thread that owns the game. Unbounded: the input thread never blocks on it.
class EventQueue {
public:
    // Adds an event at the back and wakes the waiting handler.
    void push(Event event);
    // Waits for the next event and removes it.
    [[nodiscard]] Event pop();
    // Waits for the next event until deadline; nothing when none came.
    [[nodiscard]] std::optional<Event> pop_until(std::chrono::steady_clock::time_point deadline);

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Event> events_;
};

}  // namespace tornval::protocol
