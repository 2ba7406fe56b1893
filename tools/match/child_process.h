#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace match {

using Clock = std::chrono::steady_clock;

// A program run as a child with its standard input and output on pipes and
// its standard error discarded, spoken to in lines. Every read has a
// deadline, so a silent or hung program never hangs the caller.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Kills the program if it still runs.
    ~ChildProcess();

    // Runs command through /bin/sh (so it may carry arguments) in directory,
    // or here when it is empty; false and a reason when it cannot start.
    bool start(const std::string& command, const std::string& directory, std::string& error);
    // Writes one line; false when the program has gone.
    bool write_line(std::string_view line);
    // The next line, without its line end; nothing when the deadline passes
    // or the program closes its output first.
    std::optional<std::string> read_line(Clock::time_point deadline);
    // The next line that starts with prefix, passing over the others; nothing
    // when the deadline passes or the program closes its output first.
    std::optional<std::string> read_until(std::string_view prefix, Clock::time_point deadline);
    // Whether the program closed its output.
    [[nodiscard]] bool ended() const { return ended_; }
    // Whether the program was started and not yet stopped.
    [[nodiscard]] bool running() const { return pid_ > 0; }
    // Closes the program's input, waits up to grace for it to end, then kills it.
    void stop(std::chrono::milliseconds grace);

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffer_;
    bool ended_ = false;
};

}  // namespace match
