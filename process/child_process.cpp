#include "process/child_process.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <cstdint>
#include <ctime>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace process {

namespace {

constexpr std::size_t LINE_CHUNK_BYTES = 4096;
constexpr auto REAP_STEP = std::chrono::milliseconds(5);

// Closes fd when it is open and marks it closed.
void close_fd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// A pipe whose two ends are close-on-exec and numbered 3 or above, so that
// placing them on the child's standard streams never collides with them.
struct Pipe {
    int read_end = -1;
    int write_end = -1;

    Pipe() = default;
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe() {
        close_fd(read_end);
        close_fd(write_end);
    }

    // Creates the pipe; false when the system refuses.
    [[nodiscard]] bool open() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return false;
        read_end = ends[0];
        write_end = ends[1];
        return lift(read_end) && lift(write_end);
    }

    // Hands over one end to the caller, which then owns it.
    [[nodiscard]] static int take(int& end) { return std::exchange(end, -1); }

private:
    // Moves a descriptor that landed on 0, 1 or 2 (the caller's own standard
    // stream was closed) to a number of 3 or above.
    static bool lift(int& fd) {
        if (fd > STDERR_FILENO) return true;
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        ::close(fd);
        fd = moved;
        return moved >= 0;
    }
};

// Sets O_NONBLOCK on one of the caller's ends.
void make_nonblocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// The number of bytes waiting in the pipe behind fd; 0 when it cannot be told.
std::size_t bytes_in_pipe(int fd) {
    int waiting = 0;
    if (fd < 0 || ::ioctl(fd, FIONREAD, &waiting) != 0 || waiting < 0) return 0;
    return static_cast<std::size_t>(waiting);
}

// How many more bytes the pipe behind the write end fd holds, when the system
// tells; a write of no more than that is taken whole without blocking.
std::optional<std::size_t> pipe_room(int fd) {
#ifdef F_GETPIPE_SZ
    const int capacity = ::fcntl(fd, F_GETPIPE_SZ);
    int waiting = 0;
    if (capacity < 0 || ::ioctl(fd, FIONREAD, &waiting) != 0 || waiting < 0) return std::nullopt;
    return static_cast<std::size_t>(std::max(capacity - waiting, 0));
#else
    (void)fd;
    return std::nullopt;
#endif
}

// One write() that cannot raise SIGPIPE: the signal is blocked for this
// thread during the call, and a SIGPIPE that the call raised is consumed, so
// the program's signal dispositions stay as they are. A closed pipe then shows
// as the failed write it is (EPIPE).
ssize_t write_without_sigpipe(int fd, const char* data, std::size_t size) {
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    const bool already_pending = sigismember(&pending, SIGPIPE) == 1;
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);

    ssize_t written;
    do {
        written = ::write(fd, data, size);
    } while (written < 0 && errno == EINTR);
    const int write_error = errno;

    if (written < 0 && write_error == EPIPE && !already_pending) {
        const timespec no_wait{};
        while (sigtimedwait(&pipe_signal, nullptr, &no_wait) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = write_error;
    return written;
}

// Waits until fd can be written to (or its reader has gone).
void wait_writable(int fd) {
    pollfd poll_fd{fd, POLLOUT, 0};
    while (::poll(&poll_fd, 1, -1) < 0 && errno == EINTR) {
    }
}

// Sends SIGKILL to pid, and to its whole group when it leads one; a child
// that left its group is killed alone.
void kill_child(pid_t pid, bool own_group) {
    if (!own_group || ::kill(-pid, SIGKILL) != 0) ::kill(pid, SIGKILL);
}

// Starts the launch's program with its standard input on input and its
// standard output on output, its standard error as the launch says, with an
// empty signal mask and the default SIGPIPE action. Every other descriptor of
// the caller stays out of the child. Returns the process id, or nothing when
// the program could not be run, with the system's error number in error;
// glibc's posix_spawn reports a failed exec or change of directory here.
std::optional<pid_t> spawn(const Launch& launch, int input, int output, int& error) {
    posix_spawn_file_actions_t actions;
    if ((error = posix_spawn_file_actions_init(&actions)) != 0) return std::nullopt;
    posix_spawnattr_t attributes;
    if ((error = posix_spawnattr_init(&attributes)) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return std::nullopt;
    }

    bool ready = posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO) == 0 &&
                 posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO) == 0;
    switch (launch.standard_error) {
    case StandardError::MERGED:
        ready = ready && posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO) == 0;
        break;
    case StandardError::DISCARDED:
        ready = ready && posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0;
        break;
    case StandardError::INHERITED: break;
    }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    ready = ready && posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0;
#endif
    if (!launch.directory.empty()) {
        ready = ready && posix_spawn_file_actions_addchdir_np(&actions, launch.directory.c_str()) == 0;
    }
    sigset_t no_signals;
    sigemptyset(&no_signals);
    sigset_t default_signals;
    sigemptyset(&default_signals);
    sigaddset(&default_signals, SIGPIPE);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (launch.own_process_group) flags |= POSIX_SPAWN_SETPGROUP;
    ready = ready && posix_spawnattr_setflags(&attributes, flags) == 0 &&
            posix_spawnattr_setpgroup(&attributes, 0) == 0 &&
            posix_spawnattr_setsigmask(&attributes, &no_signals) == 0 &&
            posix_spawnattr_setsigdefault(&attributes, &default_signals) == 0;

    std::optional<pid_t> started;
    error = ready ? 0 : ENOMEM;
    if (ready) {
        std::vector<std::string> argv_text{launch.argv0.empty() ? launch.program : launch.argv0};
        argv_text.insert(argv_text.end(), launch.arguments.begin(), launch.arguments.end());
        std::vector<char*> argv;
        for (std::string& text : argv_text) argv.push_back(text.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        error = posix_spawn(&pid, launch.program.c_str(), &actions, &attributes, argv.data(), environ);
        if (error == 0) started = pid;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return started;
}

}  // namespace

std::string describe_status(int wait_status) {
    if (WIFEXITED(wait_status)) return "exited with status " + std::to_string(WEXITSTATUS(wait_status));
    if (WIFSIGNALED(wait_status)) return "was killed by signal " + std::to_string(WTERMSIG(wait_status));
    return "ended";
}

bool collect_if_ended(pid_t pid) {
    pid_t result;
    do {
        result = ::waitpid(pid, nullptr, WNOHANG);
    } while (result < 0 && errno == EINTR);
    // ECHILD: someone else collected it (or SIGCHLD is ignored); it has ended.
    return result == pid || (result < 0 && errno == ECHILD);
}

ChildProcess::~ChildProcess() { kill(); }

bool ChildProcess::start(const Launch& launch, std::string& error) {
    kill();
    Pipe input;
    Pipe output;
    if (!input.open() || !output.open()) {
        error = std::strerror(errno);
        return false;
    }
    int spawn_error = 0;
    const std::optional<pid_t> pid = spawn(launch, input.read_end, output.write_end, spawn_error);
    if (!pid) {
        error = std::strerror(spawn_error);
        return false;
    }

    // The caller keeps only its own ends; the child's ends close here, so each
    // side sees end of file as soon as the other lets go.
    pid_ = *pid;
    own_group_ = launch.own_process_group;
    status_.reset();
    input_ = Pipe::take(input.write_end);
    output_ = Pipe::take(output.read_end);
    make_nonblocking(input_);
    make_nonblocking(output_);
#ifdef F_SETPIPE_SZ
    if (launch.input_pipe_bytes > 0) {
        ::fcntl(input_, F_SETPIPE_SZ, static_cast<int>(std::min<std::size_t>(launch.input_pipe_bytes, INT_MAX)));
    }
#endif
    lines_ = LineBuffer(launch.line_rules);
    child_ = *pid;
    return true;
}

bool ChildProcess::write_all(std::string_view bytes) {
    const int fd = input_;
    if (fd < 0) return false;
    while (!bytes.empty()) {
        const ssize_t written = write_without_sigpipe(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            wait_writable(fd);
        } else {
            return false;
        }
    }
    return true;
}

bool ChildProcess::write_line(std::string_view line) {
    std::string text;
    text.reserve(line.size() + 1);
    text.append(line);
    text.push_back('\n');
    return write_all(text);
}

bool ChildProcess::write_whole_now(std::string_view bytes) {
    const int fd = input_;
    if (fd < 0) return false;
    // A text the pipe cannot take whole is not started, so the child never
    // gets half of it.
    if (const std::optional<std::size_t> room = pipe_room(fd); room && *room < bytes.size()) return false;
    const ssize_t written = write_without_sigpipe(fd, bytes.data(), bytes.size());
    return written >= 0 && static_cast<std::size_t>(written) == bytes.size();
}

void ChildProcess::close_input() {
    const int input = input_.exchange(-1);
    if (input >= 0) ::close(input);
}

std::size_t ChildProcess::bytes_waiting() const { return bytes_in_pipe(output_); }

std::string ChildProcess::read_now(std::size_t max_bytes) {
    if (output_ < 0 || max_bytes == 0) return {};
    std::string chunk(max_bytes, '\0');
    ssize_t received;
    do {
        received = ::read(output_, chunk.data(), chunk.size());
    } while (received < 0 && errno == EINTR);
    if (received <= 0) return {};
    chunk.resize(static_cast<std::size_t>(received));
    return chunk;
}

Read ChildProcess::read_line(Line& line, Clock::time_point deadline) {
    for (;;) {
        if (std::optional<Line> taken = lines_.take()) {
            line = std::move(*taken);
            return Read::LINE;
        }
        if (output_ < 0) return Read::CLOSED;
        const Clock::time_point now = Clock::now();
        if (now >= deadline) return Read::TIMEOUT;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        pollfd poll_fd{output_, POLLIN, 0};
        const int ready = ::poll(&poll_fd, 1, static_cast<int>(std::min<std::int64_t>(left, INT_MAX)));
        if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
        if (ready < 0) {
            close_output();
            continue;
        }
        char chunk[LINE_CHUNK_BYTES];
        const ssize_t count = ::read(output_, chunk, sizeof chunk);
        if (count > 0) {
            lines_.append(std::string_view(chunk, static_cast<std::size_t>(count)));
        } else if (count == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            close_output();
        }
    }
}

bool ChildProcess::has_ended() { return collect(WNOHANG); }

void ChildProcess::kill() {
    if (const pid_t pid = child_; pid > 0) {
        kill_child(pid, own_group_);
        collect(0);
    }
    close_pipes();
}

std::string ChildProcess::finish(std::chrono::milliseconds grace) {
    close_pipes();
    const Clock::time_point deadline = Clock::now() + grace;
    while (!collect(WNOHANG)) {
        if (Clock::now() >= deadline) {
            kill_child(child_, own_group_);
            collect(0);
            break;
        }
        std::this_thread::sleep_for(REAP_STEP);
    }
    return status_ ? describe_status(*status_) : "ended";
}

std::optional<pid_t> ChildProcess::release() {
    close_pipes();
    const pid_t pid = child_.exchange(-1);
    if (pid <= 0) return std::nullopt;
    return pid;
}

void ChildProcess::ask_to_end(std::string_view request, std::chrono::milliseconds grace) {
    const pid_t pid = child_;
    if (pid <= 0) return;
    write_line(request);
    const Clock::time_point deadline = Clock::now() + grace;
    // Only a child not collected yet is killed, so the signal never reaches a stranger.
    while (::waitpid(pid, nullptr, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            kill_child(pid, own_group_);
            return;
        }
        std::this_thread::sleep_for(REAP_STEP);
    }
}

void ChildProcess::close_output() {
    if (output_ < 0) return;
    lines_.finish();
    close_fd(output_);
}

void ChildProcess::close_pipes() {
    close_input();
    close_output();
}

bool ChildProcess::collect(int options) {
    const pid_t pid = child_;
    if (pid <= 0) return true;
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(pid, &status, options);
    } while (result < 0 && errno == EINTR);
    if (result == pid) {
        status_ = status;
    } else if (!(result < 0 && errno == ECHILD)) {
        return false;
    }
    // ECHILD: someone else collected it (or SIGCHLD is ignored); it has ended.
    child_ = -1;
    return true;
}

}  // namespace process
