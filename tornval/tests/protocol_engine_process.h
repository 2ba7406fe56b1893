#pragma once

#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "process/child_process.h"

namespace tornval::testing {

// The built tornval as a child process with its standard input and output
// on pipes, for tests that hold a conversation with it. Every wait is
// bounded, so a silent or hung engine fails a test instead of hanging it.
class EngineProcess {
public:
    static constexpr int WAIT_MS = 30000;

    // Starts program (run as argv0 with the arguments, in directory when not
    // empty); its standard error stays the test's.
    explicit EngineProcess(const std::string& program = TORNVAL_BINARY, const std::string& argv0 = "tornval",
                           const std::string& directory = "", const std::vector<std::string>& arguments = {}) {
        process::Launch launch;
        launch.program = program;
        launch.argv0 = argv0;
        launch.arguments = arguments;
        launch.directory = directory;
        launch.standard_error = process::StandardError::INHERITED;
        // Lines as the engine writes them: no cap, and output that ends
        // without a line feed is no line.
        launch.line_rules.max_line_bytes = MAX_LINE_BYTES;
        launch.line_rules.last_line_without_end = false;
        std::string error;
        child_.start(launch, error);
    }

    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    [[nodiscard]] bool started() const { return child_.pid() > 0; }
    [[nodiscard]] pid_t pid() const { return child_.pid(); }

    // Writes bytes as they are.
    bool send_raw(std::string_view bytes) { return child_.write_all(bytes); }

    // Writes one command line.
    bool send(std::string_view line) { return child_.write_line(line); }

    // Closes the engine's input: its end of input.
    void close_input() { child_.close_input(); }

    // The next line of output, or nothing when none comes within the wait.
    std::optional<std::string> read_line(int wait_ms = WAIT_MS) {
        process::Line line;
        const auto deadline = process::ChildProcess::Clock::now() + std::chrono::milliseconds(wait_ms);
        if (child_.read_line(line, deadline) != process::Read::LINE) return std::nullopt;
        lines_.push_back(line.text);
        return line.text;
    }

    // Reads until a line satisfies wanted; the lines read before it are in skipped.
    std::optional<std::string> read_until(const std::function<bool(const std::string&)>& wanted,
                                          std::vector<std::string>* skipped = nullptr, int wait_ms = WAIT_MS) {
        while (const std::optional<std::string> line = read_line(wait_ms)) {
            if (wanted(*line)) return line;
            if (skipped != nullptr) skipped->push_back(*line);
        }
        return std::nullopt;
    }

    // Reads until a line begins with prefix.
    std::optional<std::string> read_until_prefix(std::string_view prefix, std::vector<std::string>* skipped = nullptr,
                                                 int wait_ms = WAIT_MS) {
        return read_until([prefix](const std::string& line) { return line.rfind(prefix, 0) == 0; }, skipped, wait_ms);
    }

    // Sends a command and returns the first line of its answer.
    std::optional<std::string> ask(std::string_view command) {
        send(command);
        return read_line();
    }

    // The text after "position " of a fresh getboard reply.
    std::string board() {
        send("getboard");
        const std::optional<std::string> line = read_until_prefix("position ");
        return line ? line->substr(9) : "(no position reply)";
    }

    // The text after "moves" of a fresh getmoves reply, without the space.
    std::string moves() {
        send("getmoves");
        const std::optional<std::string> line = read_until_prefix("moves");
        if (!line) return "(no moves reply)";
        return line->size() > 6 ? line->substr(6) : "";
    }

    // Waits for the process to end; its exit status (128 + the signal's
    // number when a signal ended it), or nothing when it does not end in time.
    std::optional<int> wait_exit(int wait_ms = WAIT_MS) {
        const auto deadline = process::ChildProcess::Clock::now() + std::chrono::milliseconds(wait_ms);
        while (!child_.has_ended()) {
            if (process::ChildProcess::Clock::now() >= deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const std::optional<int> status = child_.wait_status();
        if (!status) return std::nullopt;
        return WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status);
    }

    // Every line read so far.
    [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }

private:
    // Long enough for any line the engine writes in a test.
    static constexpr std::size_t MAX_LINE_BYTES = std::size_t(1) << 30;

    process::ChildProcess child_;
    std::vector<std::string> lines_;
};

}  // namespace tornval::testing
