#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "process/child_process.h"
#include "uci_link/engine_option.h"

namespace uci_link {

// The GUI's side of a UCI conversation with one engine program: its
// introduction ("uci" up to "uciok", with the options it offers and the name
// it gives), "isready" up to "readyok", a search ("position" and "go" up to
// "bestmove", with every line before it), and "quit". Every wait ends at its
// deadline, when the engine closes its output, or (when a stop flag is given)
// soon after the flag is set, so that a silent, slow, dead or flooding engine
// never hangs the caller. What to say about a failure and whether to start
// the engine again is the caller's business. Used by one thread at a time,
// except process().ask_to_end.
class UciEngineLink {
public:
    using Clock = std::chrono::steady_clock;
    using LineSink = std::function<void(const std::string& line)>;

    // How a wait ended.
    enum class Wait { ANSWERED, TIMEOUT, CLOSED, STOPPED };

    // The text that stands for a line longer than the reader keeps.
    static constexpr std::string_view TOO_LONG = "(line too long)";

    // The engine program: start it with the launch, end it, collect it.
    [[nodiscard]] process::ChildProcess& process() { return process_; }

    // Sends "uci" and waits up to wait for "uciok", collecting the engine's
    // "option" lines and its "id name".
    Wait introduce(Clock::duration wait, const std::atomic<bool>* stop = nullptr);
    // The options the engine offered in its introduction.
    [[nodiscard]] const std::vector<EngineOption>& options() const { return options_; }
    // The name the engine gave after "id name", as it wrote it; empty when it gave none.
    [[nodiscard]] const std::string& engine_name() const { return engine_name_; }

    // Sends "isready" and waits up to wait for "readyok"; other lines are passed over.
    Wait synchronise(Clock::duration wait, const std::atomic<bool>* stop = nullptr);

    // Sends one line; false when the engine no longer reads.
    bool send(std::string_view line);
    // Sends the position command and the go command; false when the engine
    // no longer reads the go command.
    bool go(std::string_view position, std::string_view go_command);
    // Reads up to "bestmove" until deadline: every other line that is not
    // empty goes to info, and the move after "bestmove" to move (empty when
    // the line has none).
    Wait read_best_move(Clock::time_point deadline, const LineSink& info, std::string& move,
                        const std::atomic<bool>* stop = nullptr);

    // Sends "quit", when the engine runs, and finishes it within grace.
    void quit(std::chrono::milliseconds grace);

private:
    // Reads lines until done accepts one, the deadline passes, the engine
    // closes its output or stop is set.
    Wait read_until(Clock::time_point deadline, const std::atomic<bool>* stop,
                    const std::function<bool(const std::string&)>& done);

    process::ChildProcess process_;
    std::vector<EngineOption> options_;
    std::string engine_name_;
};

// True when line begins with word followed by a blank or its end.
[[nodiscard]] bool starts_with_word(std::string_view line, std::string_view word);

}  // namespace uci_link
