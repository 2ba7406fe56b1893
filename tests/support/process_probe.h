#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>

#include <pthread.h>
#include <sys/types.h>
#include <sys/wait.h>

// What tests of child processes look at from outside.

// The state letter of /proc/<pid>/stat ("R", "S", "Z" ...), or 0 when gone.
inline char process_state(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size()) return 0;
    return text[close + 2];
}

// True when pid is no child of this process any more: it has been reaped.
inline bool reaped(pid_t pid) {
    errno = 0;
    return ::waitpid(pid, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

// Checks that no SIGPIPE waits, that SIGPIPE is not blocked and that its
// disposition is the default: a write to a pipe without reader left the
// program's signal state as it was.
inline void expect_sigpipe_untouched() {
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
    sigset_t blocked;
    pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
    EXPECT_EQ(sigismember(&blocked, SIGPIPE), 0) << "the signal mask was not restored";
    EXPECT_EQ(std::signal(SIGPIPE, SIG_DFL), SIG_DFL) << "the disposition was changed";
}
