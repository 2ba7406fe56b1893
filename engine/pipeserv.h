#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "process/child_process.h"

// Owns the engine: one child process whose standard input is fed by one pipe
// and whose standard output and standard error share the other. It moves bytes
// only; lines, commands and replies are the console's business.
class PipeServer {
public:
    static constexpr std::size_t MAX_PATH_LENGTH = 2048;
    static constexpr std::size_t MAX_COMMAND_LENGTH = 65535;
    static constexpr std::size_t MAX_CHUNK = 65534;

    PipeServer() = default;
    PipeServer(const PipeServer&) = delete;
    PipeServer& operator=(const PipeServer&) = delete;
    // Closes the board's pipe ends; the engine itself is left running (it is
    // asked to quit, never killed, and sees end of input). An engine that has
    // ended by then is reaped.
    ~PipeServer();

    // Forgets the engine without signalling it: running becomes false and the
    // board's pipe ends are closed; the engine is reaped once it has ended.
    void reset_server();

    // Starts the program named by path (no search path) with the arguments
    // given, in the working directory given (empty: this process's own). A
    // relative path resolves against the directory the child starts in.
    // Refused while running and for a path longer than MAX_PATH_LENGTH;
    // false when the program cannot be run or the directory not entered.
    [[nodiscard]] bool start_engine(std::string_view path, const std::vector<std::string>& arguments = {},
                                    const std::string& directory = {});

    // Returns the output waiting now (at most MAX_CHUNK bytes), or an empty
    // string when there is none. Never blocks. Output written before the
    // engine ended is still delivered; only then does it count as ended.
    [[nodiscard]] std::string read_output();

    // Writes the text (already ending in its line feed) in one write that
    // never blocks. False when the engine is not running or has ended, when
    // the text is longer than MAX_COMMAND_LENGTH, when the pipe has no room
    // for the whole text, or when the write fails.
    [[nodiscard]] bool write_command(std::string_view text);

    // Ends the engine and its process group at once (when running) and reaps it.
    void kill_engine();

    // True from a successful start until the engine is killed, reset or
    // found ended with nothing left to read.
    [[nodiscard]] bool running() const { return running_; }
    // The path last given to a start that got past the checks.
    [[nodiscard]] const std::string& program_path() const { return program_path_; }
    // The text of the last successful write, exactly as written.
    [[nodiscard]] const std::string& write_buffer() const { return write_buffer_; }
    // Why the last start failed, in the system's words; empty after a successful start.
    [[nodiscard]] const std::string& start_error() const { return start_error_; }
    // The process id of the engine started last; -1 before any start.
    [[nodiscard]] pid_t pid() const { return pid_; }

private:
    // Closes the board's pipe ends, hands an unreaped engine to unreaped_ and
    // marks the server not running.
    void release_engine();
    // Reaps, without waiting, the engines released while still running.
    void reap_finished();

    bool running_ = false;
    std::string program_path_;
    std::string write_buffer_;
    std::string start_error_;
    pid_t pid_ = -1;
    process::ChildProcess engine_;
    std::vector<pid_t> unreaped_;  // engines released before they ended
};
