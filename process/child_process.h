#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "process/line_buffer.h"

namespace process {

// Where a child's standard error goes.
enum class StandardError {
    MERGED,     // into the output pipe, beside its standard output
    DISCARDED,  // to /dev/null
    INHERITED,  // wherever the caller's own standard error goes
};

// What to run and how.
struct Launch {
    // The program file, used as it stands: a relative name resolves against
    // the directory the child starts in (directory when given, else the
    // caller's current one), never against the search path.
    std::string program;
    // The name the program sees as its argv[0]; empty stands for program.
    std::string argv0;
    std::vector<std::string> arguments;
    // The child's working directory; empty keeps the caller's.
    std::string directory;
    StandardError standard_error = StandardError::MERGED;
    // Whether the child leads a process group of its own, so that kill()
    // ends the helpers it starts too.
    bool own_process_group = false;
    // The size asked for the input pipe; 0 keeps the system's.
    std::size_t input_pipe_bytes = 0;
    // How read_line cuts the output into lines.
    LineRules line_rules;
};

// How a wait for a line ended.
enum class Read { LINE, TIMEOUT, CLOSED };

// The exit status as words: "exited with status 3", "was killed by signal 9".
[[nodiscard]] std::string describe_status(int wait_status);

// Collects pid when it has ended, without waiting; true once it is collected
// (or is no child of this process any more).
[[nodiscard]] bool collect_if_ended(pid_t pid);

// One program run as a child process: its standard input is fed by one pipe,
// its standard output read from another. Both of the caller's ends are
// close-on-exec and numbered above 2, so that no other child inherits them,
// and the child gets no descriptor of the caller but its three standard
// streams. The child starts with no signal blocked and SIGPIPE at its
// default. Writes never raise SIGPIPE in the caller: a child that no longer
// reads shows as a failed write. Reads never wait past their deadline. The
// destructor kills a child still running and collects it.
//
// Output is read either in chunks (bytes_waiting, read_now) or in lines
// (read_line), not both.
class ChildProcess {
public:
    using Clock = std::chrono::steady_clock;

    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Starts the program (killing one started before); false, with the
    // system's reason in error, when it cannot be run.
    bool start(const Launch& launch, std::string& error);
    // True from a successful start until the child is collected: killed,
    // finished, released or found ended by has_ended.
    [[nodiscard]] bool running() const { return child_ > 0; }
    // The process id of the child started last; -1 before any start.
    [[nodiscard]] pid_t pid() const { return pid_; }

    // Writes all the bytes, waiting while the pipe is full; false when the
    // child no longer reads.
    bool write_all(std::string_view bytes);
    // Writes the line and a line feed.
    bool write_line(std::string_view line);
    // One write that never waits: false, and nothing written, when the pipe
    // has no room for the whole text now; false too when the child no longer reads.
    bool write_whole_now(std::string_view bytes);
    // Closes the child's input: it sees end of input.
    void close_input();

    // The number of bytes of output waiting now.
    [[nodiscard]] std::size_t bytes_waiting() const;
    // The output waiting now, at most max_bytes of it; empty when there is none.
    [[nodiscard]] std::string read_now(std::size_t max_bytes);
    // The next line of output, waiting no later than deadline. CLOSED once
    // the child has closed its output and every line is taken.
    Read read_line(Line& line, Clock::time_point deadline);
    // Whether the output has been closed (read to its end, or never opened).
    [[nodiscard]] bool output_closed() const { return output_ < 0; }

    // True once the child has ended; collects it, without waiting, when it
    // just did. Its output stays readable.
    [[nodiscard]] bool has_ended();
    // The wait status of the child, once it has been collected.
    [[nodiscard]] std::optional<int> wait_status() const { return status_; }
    // Kills the child at once (with its group when it has one of its own),
    // collects it and closes the pipes.
    void kill();
    // Closes the pipes, waits up to grace for the child to end by itself,
    // then kills it; how it ended (describe_status), "ended" when unknown.
    std::string finish(std::chrono::milliseconds grace);
    // Closes the pipes and lets the child go without a signal; its process
    // id when it still has to be collected (see collect_if_ended).
    [[nodiscard]] std::optional<pid_t> release();
    // Writes request as a line, waits up to grace for the child to end and
    // kills it when it has not, without collecting it: for the moment the
    // whole program ends. Safe while another thread uses this object.
    void ask_to_end(std::string_view request, std::chrono::milliseconds grace);

private:
    void close_output();
    void close_pipes();
    // Collects the child with waitpid options (0 or WNOHANG); true once collected.
    bool collect(int options);

    // What ask_to_end reads from another thread is atomic.
    std::atomic<pid_t> child_{-1};  // started and not collected yet
    std::atomic<bool> own_group_{false};
    std::atomic<int> input_{-1};
    pid_t pid_ = -1;
    std::optional<int> status_;
    int output_ = -1;
    LineBuffer lines_;
};

}  // namespace process
