#include "engine/pipeserv.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <ctime>
#include <optional>

#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Room asked for in the command pipe, so that the longest command fits whole
// even while earlier commands still wait there unread by the engine.
constexpr int COMMAND_PIPE_SIZE = 1 << 17;

// Closes fd when it is open and marks it closed.
void close_fd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// A pipe whose two ends are close-on-exec and numbered 3 or above, so that
// placing them on the engine's standard streams never collides with them.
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
    [[nodiscard]] static int take(int& end) {
        const int fd = end;
        end = -1;
        return fd;
    }

private:
    // Moves a descriptor that landed on 0, 1 or 2 (the board's own standard
    // stream was closed) to a number of 3 or above.
    static bool lift(int& fd) {
        if (fd > STDERR_FILENO) return true;
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        ::close(fd);
        fd = moved;
        return moved >= 0;
    }
};

// Sets O_NONBLOCK on one of the board's ends.
void make_nonblocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// The number of bytes waiting in the pipe behind fd; 0 when it cannot be told.
std::size_t bytes_waiting(int fd) {
    int waiting = 0;
    if (::ioctl(fd, FIONREAD, &waiting) != 0 || waiting < 0) return 0;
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

// Starts path with its standard input on input and its standard output and
// standard error on output, in a process group of its own, with an empty
// signal mask and the default SIGPIPE action. Every other descriptor of the
// board stays out of the engine. Returns the process id, or nothing when the
// program could not be run, with the system's error number in error; glibc's
// posix_spawn reports a failed exec here.
std::optional<pid_t> spawn(const std::string& path, int input, int output, int& error) {
    posix_spawn_file_actions_t actions;
    if ((error = posix_spawn_file_actions_init(&actions)) != 0) return std::nullopt;
    posix_spawnattr_t attributes;
    if ((error = posix_spawnattr_init(&attributes)) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return std::nullopt;
    }

    bool ready = posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO) == 0 &&
                 posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO) == 0 &&
                 posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO) == 0;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    ready = ready && posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0;
#endif
    sigset_t no_signals;
    sigemptyset(&no_signals);
    sigset_t default_signals;
    sigemptyset(&default_signals);
    sigaddset(&default_signals, SIGPIPE);
    ready = ready &&
            posix_spawnattr_setflags(&attributes,
                                     POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0 &&
            posix_spawnattr_setpgroup(&attributes, 0) == 0 &&
            posix_spawnattr_setsigmask(&attributes, &no_signals) == 0 &&
            posix_spawnattr_setsigdefault(&attributes, &default_signals) == 0;

    std::optional<pid_t> started;
    error = ready ? 0 : ENOMEM;
    if (ready) {
        std::string argv0 = path;
        char* argv[] = {argv0.data(), nullptr};
        pid_t pid = -1;
        error = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ);
        if (error == 0) started = pid;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return started;
}

}  // namespace

PipeServer::~PipeServer() {
    if (running_) release_engine();
    reap_finished();
}

void PipeServer::reset_server() {
    if (running_) release_engine();
    reap_finished();
}

bool PipeServer::start_engine(std::string_view path) {
    if (running_) {
        start_error_ = "an engine is running";
        return false;
    }
    reap_finished();
    if (path.size() > MAX_PATH_LENGTH || path.find('\0') != std::string_view::npos) {
        start_error_ = std::strerror(ENAMETOOLONG);
        return false;
    }
    write_buffer_.clear();

    Pipe input;
    Pipe output;
    if (!input.open() || !output.open()) {
        start_error_ = std::strerror(errno);
        return false;
    }
    program_path_.assign(path);

    int error = 0;
    const std::optional<pid_t> pid = spawn(program_path_, input.read_end, output.write_end, error);
    if (!pid) {
        start_error_ = std::strerror(error);
        return false;
    }
    start_error_.clear();

    // The board keeps only its own ends; the engine's ends close here, so each
    // side sees end of file as soon as the other lets go.
    pid_ = *pid;
    reaped_ = false;
    input_write_ = Pipe::take(input.write_end);
    output_read_ = Pipe::take(output.read_end);
    make_nonblocking(input_write_);
    make_nonblocking(output_read_);
#ifdef F_SETPIPE_SZ
    ::fcntl(input_write_, F_SETPIPE_SZ, COMMAND_PIPE_SIZE);
#endif
    running_ = true;
    return true;
}

std::string PipeServer::read_output() {
    reap_finished();
    if (!running_) return {};
    // Asked before the bytes are counted: once the engine has ended, all that
    // it wrote is already in the pipe.
    const bool ended = engine_ended();
    const std::size_t waiting = bytes_waiting(output_read_);
    if (waiting == 0) {
        if (ended) release_engine();
        return {};
    }
    std::string chunk(std::min(waiting, MAX_CHUNK), '\0');
    ssize_t received;
    do {
        received = ::read(output_read_, chunk.data(), chunk.size());
    } while (received < 0 && errno == EINTR);
    if (received <= 0) return {};
    chunk.resize(static_cast<std::size_t>(received));
    return chunk;
}

bool PipeServer::write_command(std::string_view text) {
    write_buffer_.clear();
    if (!running_ || text.size() > MAX_COMMAND_LENGTH) return false;
    if (engine_ended()) {
        // Its last output is still delivered by read_output, which then ends it.
        if (bytes_waiting(output_read_) == 0) release_engine();
        return false;
    }
    // An engine that stops reading must not freeze the board: the write end
    // never blocks, and a text the pipe cannot take whole is not started, so
    // the engine never gets half a command.
    if (const std::optional<std::size_t> room = pipe_room(input_write_); room && *room < text.size()) return false;
    const ssize_t written = write_without_sigpipe(input_write_, text.data(), text.size());
    if (written < 0 || static_cast<std::size_t>(written) != text.size()) return false;
    write_buffer_.assign(text);
    return true;
}

void PipeServer::kill_engine() {
    if (running_ && !engine_ended()) {
        // The whole group goes, so a helper the engine started cannot keep
        // the pipes open. An engine that left its group is killed alone.
        if (::kill(-pid_, SIGKILL) != 0) ::kill(pid_, SIGKILL);
        int status = 0;
        pid_t result;
        do {
            result = ::waitpid(pid_, &status, 0);
        } while (result < 0 && errno == EINTR);
        reaped_ = true;
    }
    if (running_) release_engine();
    reap_finished();
}

void PipeServer::release_engine() {
    close_pipes();
    if (!reaped_ && pid_ > 0) unreaped_.push_back(pid_);
    reaped_ = true;
    running_ = false;
}

void PipeServer::close_pipes() {
    close_fd(input_write_);
    close_fd(output_read_);
}

void PipeServer::reap_finished() {
    std::erase_if(unreaped_, [](pid_t pid) {
        int status = 0;
        pid_t result;
        do {
            result = ::waitpid(pid, &status, WNOHANG);
        } while (result < 0 && errno == EINTR);
        return result == pid || (result < 0 && errno == ECHILD);
    });
}

bool PipeServer::engine_ended() {
    if (reaped_) return true;
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(pid_, &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    // ECHILD: someone else collected it (or SIGCHLD is ignored); it has ended.
    if (result == pid_ || (result < 0 && errno == ECHILD)) reaped_ = true;
    return reaped_;
}
