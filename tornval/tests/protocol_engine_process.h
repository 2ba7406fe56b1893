#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tornval::testing {

// The built tornval as a child process with its standard input and output
// on pipes, for tests that hold a conversation with it. Every wait is
// bounded, so a silent or hung engine fails a test instead of hanging it.
class EngineProcess {
public:
    static constexpr int WAIT_MS = 30000;

    // Starts program (run as argv0 with the arguments, in directory when not empty).
    explicit EngineProcess(const std::string& program = TORNVAL_BINARY, const std::string& argv0 = "tornval",
                           const std::string& directory = "", const std::vector<std::string>& arguments = {}) {
        std::vector<std::string> argv_text{argv0};
        argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& text : argv_text) argv.push_back(text.data());
        argv.push_back(nullptr);
        int to_child[2];
        int from_child[2];
        if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(to_child[0], 0);
            ::dup2(from_child[1], 1);
            ::close(to_child[0]);
            ::close(to_child[1]);
            ::close(from_child[0]);
            ::close(from_child[1]);
            if (!directory.empty() && ::chdir(directory.c_str()) != 0) {
                ::_exit(127);
            }
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(to_child[0]);
        ::close(from_child[1]);
        input_ = to_child[1];
        output_ = from_child[0];
        ::signal(SIGPIPE, SIG_IGN);
    }

    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    ~EngineProcess() {
        close_input();
        if (output_ >= 0) ::close(output_);
        if (pid_ > 0 && !exit_code_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    [[nodiscard]] bool started() const { return pid_ > 0; }
    [[nodiscard]] pid_t pid() const { return pid_; }

    // Writes bytes as they are.
    bool send_raw(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t written = ::write(input_, bytes.data(), bytes.size());
            if (written <= 0) return false;
            bytes.remove_prefix(std::size_t(written));
        }
        return true;
    }

    // Writes one command line.
    bool send(std::string_view line) { return send_raw(std::string(line) + "\n"); }

    // Closes the engine's input: its end of input.
    void close_input() {
        if (input_ >= 0) ::close(input_);
        input_ = -1;
    }

    // The next line of output, or nothing when none comes within the wait.
    std::optional<std::string> read_line(int wait_ms = WAIT_MS) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
        for (;;) {
            const std::size_t newline = buffer_.find('\n');
            if (newline != std::string::npos) {
                std::string line = buffer_.substr(0, newline);
                buffer_.erase(0, newline + 1);
                lines_.push_back(line);
                return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || output_ < 0) return std::nullopt;
            pollfd poll_fd{output_, POLLIN, 0};
            if (::poll(&poll_fd, 1, int(left.count())) <= 0) return std::nullopt;
            char chunk[4096];
            const ssize_t count = ::read(output_, chunk, sizeof chunk);
            if (count <= 0) return std::nullopt;
            buffer_.append(chunk, std::size_t(count));
        }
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

    // Waits for the process to end; its exit status, or nothing when it does not end in time.
    std::optional<int> wait_exit(int wait_ms = WAIT_MS) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return exit_code_;
            }
            ::usleep(10000);
        }
        return std::nullopt;
    }

    // Every line read so far.
    [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffer_;
    std::vector<std::string> lines_;
    std::optional<int> exit_code_;
};

}  // namespace tornval::testing
