#include "uci/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <thread>

extern char** environ;

namespace tornval::uci {

namespace {

constexpr std::size_t CHUNK_BYTES = 4096;
constexpr auto REAP_STEP = std::chrono::milliseconds(5);

std::string describe_status(int status) {
    if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "was killed by signal " + std::to_string(WTERMSIG(status));
    return "ended";
}

}  // namespace

ChildProcess::~ChildProcess() { kill(); }

bool ChildProcess::start(const std::string& path, const std::vector<std::string>& arguments, std::string& error) {
    kill();
    int to_child[2];
    int from_child[2];
    if (::pipe2(to_child, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (::pipe2(from_child, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        ::close(to_child[0]);
        ::close(to_child[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 2);

    std::vector<std::string> argv_text{path};
    argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : argv_text) argv.push_back(text.data());
    argv.push_back(nullptr);

    // tornval ignores SIGPIPE; the program gets the default back, so that it
    // ends when its reader has gone.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t default_signals;
    sigemptyset(&default_signals);
    sigaddset(&default_signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &default_signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(to_child[0]);
    ::close(from_child[1]);
    if (failed != 0) {
        error = std::strerror(failed);
        ::close(to_child[1]);
        ::close(from_child[0]);
        return false;
    }
    input_ = to_child[1];
    output_ = from_child[0];
    lines_.clear();
    reader_.emplace([this](std::string_view line, bool too_long) {
        lines_.emplace_back(too_long ? std::string_view("(line too long)") : line);
    });
    pid_ = pid;
    return true;
}

bool ChildProcess::write_line(std::string_view line) {
    const int fd = input_;
    if (fd < 0) return false;
    std::string text(line);
    text.push_back('\n');
    std::string_view rest = text;
    while (!rest.empty()) {
        const ssize_t written = ::write(fd, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        rest.remove_prefix(std::size_t(written));
    }
    return true;
}

ChildProcess::Read ChildProcess::read_line(std::string& line, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (!lines_.empty()) {
            line = std::move(lines_.front());
            lines_.pop_front();
            return Read::LINE;
        }
        if (output_ < 0) return Read::CLOSED;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd poll_fd{output_, POLLIN, 0};
        const int ready = ::poll(&poll_fd, 1, int(std::max<std::int64_t>(left.count(), 0)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) return Read::TIMEOUT;
        if (ready < 0) {
            ::close(output_);
            output_ = -1;
            continue;
        }
        char chunk[CHUNK_BYTES];
        const ssize_t count = ::read(output_, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        if (count > 0) {
            reader_->feed(std::string_view(chunk, std::size_t(count)));
        } else {
            reader_->finish();
            ::close(output_);
            output_ = -1;
        }
    }
}

void ChildProcess::kill() {
    const pid_t pid = pid_.exchange(-1);
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    close_pipes();
}

std::string ChildProcess::finish(int wait_ms) {
    const pid_t pid = pid_.exchange(-1);
    close_pipes();
    if (pid <= 0) return "ended";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    int status = 0;
    pid_t reaped = 0;
    while ((reaped = ::waitpid(pid, &status, WNOHANG)) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            reaped = ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(REAP_STEP);
    }
    return reaped == pid ? describe_status(status) : "ended";
}

void ChildProcess::end_at_exit(int wait_ms) {
    const pid_t pid = pid_;
    if (pid <= 0) return;
    write_line("quit");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    // Only a child not yet collected is killed, so the signal never reaches a stranger.
    while (::waitpid(pid, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            return;
        }
        std::this_thread::sleep_for(REAP_STEP);
    }
}

void ChildProcess::close_pipes() {
    const int input = input_.exchange(-1);
    if (input >= 0) ::close(input);
    if (output_ >= 0) ::close(output_);
    output_ = -1;
}

}  // namespace tornval::uci
