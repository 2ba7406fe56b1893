#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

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
    // asked to quit, never killed, and sees end of input).
    ~PipeServer();

    // Forgets the engine without touching it: running becomes false.
    void reset_server();

    // Starts the program named by path (relative names resolve against the
    // current directory; no search path). Refused while running.
    [[nodiscard]] bool start_engine(std::string_view path);

    // Returns the output waiting now (at most MAX_CHUNK bytes), or an empty
    // string when there is none. Never blocks. Output written before the
    // engine ended is still delivered; only then does it count as ended.
    [[nodiscard]] std::string read_output();

    // Writes the text (already ending in its line feed) in one write.
    // False when the engine is not running or the write fails.
    [[nodiscard]] bool write_command(std::string_view text);

    // Ends the engine at once (when running) and reaps it.
    void kill_engine();

    [[nodiscard]] bool running() const { return running_; }
    [[nodiscard]] const std::string& program_path() const { return program_path_; }
    // The text of the last successful write, exactly as written.
    [[nodiscard]] const std::string& write_buffer() const { return write_buffer_; }
    [[nodiscard]] pid_t pid() const { return pid_; }

private:
    void close_pipes();
    void reap_finished();

    bool running_ = false;
    std::string program_path_;
    std::string write_buffer_;
    pid_t pid_ = -1;
    int input_write_ = -1;  // board writes commands here
    int output_read_ = -1;  // board reads engine output here
    std::vector<pid_t> unreaped_;  // children forgotten by reset_server
};
