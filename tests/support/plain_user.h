#pragma once

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// Runs body as a user whom file permissions bind. A plain user runs it as it
// is; root, whom read-only folders do not stop, runs it in a child process
// that has become nobody, so that a test of a read-only fallback tests the
// fallback and not root's privileges. The child's failures are printed by the
// child and fail the test here.
inline void as_plain_user(const std::function<void()>& body) {
    if (::geteuid() != 0) {
        body();
        return;
    }
    constexpr uid_t NOBODY = 65534;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << "cannot fork";
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(NOBODY, NOBODY, NOBODY) != 0 ||
            ::setresuid(NOBODY, NOBODY, NOBODY) != 0) {
            ::_exit(2);
        }
        body();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    ASSERT_TRUE(WIFEXITED(status)) << "the plain user's run ended by a signal";
    ASSERT_NE(WEXITSTATUS(status), 2) << "root could not become nobody";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the plain user's run failed (its messages are above)";
}
