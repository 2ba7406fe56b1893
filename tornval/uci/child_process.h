#pragma once

#include <sys/types.h>

#include <atomic>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/line_reader.h"

namespace tornval::uci {

// A program started as a child process whose standard input is one pipe and
// whose standard output and error share another, read as lines. Reads wait
// at most the time given, so a silent or hung program never blocks its
// caller. The destructor ends the program.
class ChildProcess {
public:
    enum class Read { LINE, TIMEOUT, CLOSED };

    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Starts path with the arguments (argv[0] is path); false and the
    // system's reason in error when it cannot be run. Ends a program started before.
    bool start(const std::string& path, const std::vector<std::string>& arguments, std::string& error);
    // True from a successful start until the program is found ended or is killed.
    [[nodiscard]] bool running() const { return pid_ > 0; }

    // Writes one line; false when the program no longer reads.
    bool write_line(std::string_view line);
    // The next line of the program's output, waiting at most timeout_ms.
    // CLOSED once the program has closed its output (it has usually ended);
    // a line longer than the reader's cap comes as "(line too long)".
    Read read_line(std::string& line, int timeout_ms);

    // Ends the program at once and collects it.
    void kill();
    // Waits up to wait_ms for the program to end by itself, then kills it;
    // how it ended: "exited with status 0", "was killed by signal 9".
    std::string finish(int wait_ms);

    // Writes "quit" and kills the program soon after, for the moment the
    // whole process ends; safe from any thread.
    void end_at_exit(int wait_ms);

private:
    void close_pipes();

    std::atomic<pid_t> pid_{-1};
    std::atomic<int> input_{-1};
    int output_ = -1;
    std::deque<std::string> lines_;
    std::optional<protocol::LineReader> reader_;
};

}  // namespace tornval::uci
