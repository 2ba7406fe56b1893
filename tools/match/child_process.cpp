#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace match {

namespace {

constexpr std::size_t MAX_LINE_BYTES = 1 << 20;

void close_quietly(int& descriptor) {
    if (descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
    }
}

}  // namespace

ChildProcess::~ChildProcess() { stop(std::chrono::milliseconds(0)); }

bool ChildProcess::start(const std::string& command, const std::string& directory, std::string& error) {
    int to_child[2];
    int from_child[2];
    if (::pipe2(to_child, O_CLOEXEC) != 0) {
        error = std::string("no pipe: ") + std::strerror(errno);
        return false;
    }
    if (::pipe2(from_child, O_CLOEXEC) != 0) {
        error = std::string("no pipe: ") + std::strerror(errno);
        ::close(to_child[0]);
        ::close(to_child[1]);
        return false;
    }
    // A child that dies must not kill the runner when it writes to it.
    ::signal(SIGPIPE, SIG_IGN);
    const std::string shell_command = "exec " + command;
    const pid_t pid = ::fork();
    if (pid < 0) {
        error = std::string("cannot fork: ") + std::strerror(errno);
        for (int descriptor : {to_child[0], to_child[1], from_child[0], from_child[1]}) {
            ::close(descriptor);
        }
        return false;
    }
    if (pid == 0) {
        ::dup2(to_child[0], 0);
        ::dup2(from_child[1], 1);
        const int null_device = ::open("/dev/null", O_WRONLY);
        if (null_device >= 0) {
            ::dup2(null_device, 2);
        }
        if (!directory.empty() && ::chdir(directory.c_str()) != 0) {
            ::_exit(127);
        }
        ::execl("/bin/sh", "sh", "-c", shell_command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(to_child[0]);
    ::close(from_child[1]);
    pid_ = pid;
    input_ = to_child[1];
    output_ = from_child[0];
    buffer_.clear();
    ended_ = false;
    return true;
}

bool ChildProcess::write_line(std::string_view line) {
    if (input_ < 0) {
        return false;
    }
    std::string bytes(line);
    bytes += '\n';
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const ssize_t written = ::write(input_, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::optional<std::string> ChildProcess::read_line(Clock::time_point deadline) {
    for (;;) {
        const std::size_t newline = buffer_.find('\n');
        if (newline != std::string::npos) {
            std::string line = buffer_.substr(0, newline);
            buffer_.erase(0, newline + 1);
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return line;
        }
        if (output_ < 0 || ended_) {
            return std::nullopt;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return std::nullopt;
        }
        pollfd poll_fd{output_, POLLIN, 0};
        const int ready = ::poll(&poll_fd, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return std::nullopt;
        }
        char chunk[4096];
        const ssize_t count = ::read(output_, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            ended_ = true;
            return std::nullopt;
        }
        buffer_.append(chunk, static_cast<std::size_t>(count));
        if (buffer_.size() > MAX_LINE_BYTES && buffer_.find('\n') == std::string::npos) {
            // A line this long is no protocol line; drop it rather than grow without end.
            buffer_.clear();
        }
    }
}

std::optional<std::string> ChildProcess::read_until(std::string_view prefix, Clock::time_point deadline) {
    while (std::optional<std::string> line = read_line(deadline)) {
        if (line->rfind(prefix, 0) == 0) {
            return line;
        }
    }
    return std::nullopt;
}

void ChildProcess::stop(std::chrono::milliseconds grace) {
    close_quietly(input_);
    if (pid_ > 0) {
        const auto deadline = Clock::now() + grace;
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (Clock::now() >= deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_ = -1;
    }
    close_quietly(output_);
}

}  // namespace match
