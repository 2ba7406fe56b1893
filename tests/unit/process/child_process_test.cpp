/*
 * Runs real child processes, such as shell scripts, cat and a scripted engine, and checks how they
 * are launched, read, written to and ended. A typical test fills a Launch, starts a ChildProcess
 * with it, exchanges lines, and then checks the description of the end or that the process id was
 * collected. Reads carry a deadline and polling gives up in time, so a child that hangs fails a
 * check instead of blocking the run. Some tests change state of the whole test process, such as
 * its standard error or its SIGPIPE handling, and can't share it with tests running at the same
 * time.
 */
#include "process/child_process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/process_probe.h"
#include "support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;
using process::ChildProcess;
using process::Launch;
using process::Read;
using process::StandardError;
using Lines = std::vector<std::string>;

// An upper bound for one wait, not a delay: wait_until returns as soon as its condition holds.
constexpr auto WAIT = std::chrono::seconds(10);

// The program as the child, with no arguments.
Launch program(const std::string& path) {
    Launch launch;
    launch.program = path;
    return launch;
}

// A /bin/sh -c script as the child, its output cut at line feeds.
Launch shell(const std::string& script, StandardError standard_error = StandardError::MERGED) {
    Launch launch;
    launch.program = "/bin/sh";
    launch.arguments = {"-c", script};
    launch.standard_error = standard_error;
    return launch;
}

// Starts the launch, failing the test when it cannot.
void start(ChildProcess& child, const Launch& launch) {
    // ASSERT macros return from the function they stand in, so this helper has to be void.
    std::string error;
    ASSERT_TRUE(child.start(launch, error)) << error;
    ASSERT_TRUE(child.running());
}

// Every line up to the end of the child's output.
Lines read_to_end(ChildProcess& child) {
    Lines lines;
    process::Line line;
    while (child.read_line(line, ChildProcess::Clock::now() + WAIT) == Read::LINE) lines.push_back(line.text);
    // The loop also stops on a timeout, and this check tells that apart from the real end of
    // output. The deadline is renewed for each line, so a slow child with many lines may take
    // longer than WAIT in all.
    EXPECT_TRUE(child.output_closed());
    return lines;
}

// Calls done every few milliseconds until it is true or WAIT has passed.
bool wait_until(const std::function<bool()>& done) {
    const auto deadline = ChildProcess::Clock::now() + WAIT;
    // The condition is tried before the clock is looked at, so it is checked at least once.
    while (!done()) {
        if (ChildProcess::Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(ChildProcess, TheChildGetsItsArgv0AndArguments) {
    // The shell prints its own command line: $$ is its process id, and /proc separates the
    // arguments with NULs, which tr turns into line feeds. The empty last argument therefore has
    // to show up as an empty line. This needs a Linux /proc.
    const std::string script = "tr '\\0' '\\n' < /proc/$$/cmdline";
    Launch launch = shell(script);
    launch.argv0 = "called-so";
    launch.arguments.insert(launch.arguments.end(), {"one argument", ""});
    ChildProcess child;
    start(child, launch);

    EXPECT_EQ(read_to_end(child), (Lines{"called-so", "-c", script, "one argument", ""}));
}

TEST(ChildProcess, ArgvZeroIsTheProgramWhenNotGiven) {
    ChildProcess child;
    // The script text would follow as further lines, so head keeps just the first one, argv[0].
    start(child, shell("tr '\\0' '\\n' < /proc/$$/cmdline | head -n 1"));

    EXPECT_EQ(read_to_end(child), (Lines{"/bin/sh"}));
}

TEST(ChildProcess, TheChildRunsInTheDirectoryGiven) {
    TemporaryDirectory folder;
    // pwd -P resolves symbolic links, and so does canonical below, so the two agree even when the
    // temporary directory is reached through a link.
    Launch launch = shell("pwd -P");
    launch.directory = folder.path().string();
    ChildProcess child;
    start(child, launch);

    EXPECT_EQ(read_to_end(child), (Lines{fs::canonical(folder.path()).string()}));
}

TEST(ChildProcess, StandardErrorGoesWhereTheLaunchSays) {
    struct Case {
        StandardError standard_error;
        Lines output;
    };
    // The order of "out" and "err" can be relied on because the shell writes one after the other.
    for (const Case& c : {Case{StandardError::MERGED, {"out", "err"}}, Case{StandardError::DISCARDED, {"out"}}}) {
        ChildProcess child;
        start(child, shell("echo out; echo err >&2", c.standard_error));
        EXPECT_EQ(read_to_end(child), c.output);
    }
}

TEST(ChildProcess, InheritedStandardErrorIsTheCallersOwn) {
    TemporaryDirectory folder;
    const std::string caught = folder / "stderr.txt";
    // The test's own descriptor 2 is swapped for a file, since that is what the child inherits,
    // and this duplicate is what restores it. O_CLOEXEC stays with the opened descriptor; the copy
    // made by dup2 doesn't carry it and so survives the exec.
    const int saved = ::dup(STDERR_FILENO);
    const int file = ::open(caught.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
    Lines output;
    {
        ChildProcess child;
        std::string error;
        // A plain if instead of an ASSERT, because an early return here would leave standard error
        // pointing at the file for the tests that follow.
        if (child.start(shell("echo out; echo err >&2", StandardError::INHERITED), error)) {
            output = read_to_end(child);
            child.finish(std::chrono::seconds(10));
        }
    }
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);

    EXPECT_EQ(output, (Lines{"out"}));
    EXPECT_EQ(read_whole_file(caught), "err\n");
}

TEST(ChildProcess, AProgramThatCannotRunFailsWithTheSystemsReason) {
    TemporaryDirectory folder;
    const std::string plain = folder / "plain.txt";
    write_whole_file(plain, "echo hello\n");
    struct Case {
        Launch launch;
        int reason;
    };
    // The shell itself exists, so ENOENT can only come from the directory.
    Launch in_missing_directory = shell("true");
    in_missing_directory.directory = folder / "missing";
    const std::vector<Case> cases = {
        {program(folder / "missing"), ENOENT},
        {program(plain), EACCES},
        {program("sh"), ENOENT},  // no search path
        {in_missing_directory, ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.launch.program + " in '" + c.launch.directory + "'");
        ChildProcess child;
        std::string error;
        // A program that can't be run makes start itself fail with the text of the system error,
        // so the caller need not watch for a child that dies at once. "plain.txt" exists but has
        // no execute permission, hence EACCES.
        EXPECT_FALSE(child.start(c.launch, error));
        EXPECT_EQ(error, std::strerror(c.reason));
        EXPECT_FALSE(child.running());
        EXPECT_FALSE(child.write_line("hello"));
    }
}

TEST(ChildProcess, AChildThatEndsIsCollectedAndItsEndDescribed) {
    struct Case {
        std::string script;
        std::string description;
    };
    // $$ is the shell itself, so kill -9 ends the child by a signal and the description names the
    // signal instead of a status. "bye" was written before that and must still be read.
    for (const Case& c :
         {Case{"echo bye; exit 3", "exited with status 3"}, Case{"echo bye; exit 0", "exited with status 0"},
          Case{"echo bye; kill -9 $$", "was killed by signal 9"}}) {
        SCOPED_TRACE(c.script);
        ChildProcess child;
        start(child, shell(c.script));
        const pid_t pid = child.pid();

        EXPECT_EQ(read_to_end(child), (Lines{"bye"}));
        EXPECT_EQ(child.finish(std::chrono::seconds(10)), c.description);
        EXPECT_FALSE(child.running());
        EXPECT_TRUE(reaped(pid));
    }
}

TEST(ChildProcess, HasEndedCollectsAnEndedChildAndLeavesItsOutput) {
    ChildProcess child;
    start(child, shell("echo last words; exit 5"));
    const pid_t pid = child.pid();

    // The child is collected before anything is read, to show that this doesn't throw away output
    // still waiting in the pipe.
    ASSERT_TRUE(wait_until([&] { return child.has_ended(); }));

    EXPECT_FALSE(child.running());
    EXPECT_TRUE(reaped(pid));
    ASSERT_TRUE(child.wait_status());
    EXPECT_EQ(process::describe_status(*child.wait_status()), "exited with status 5");
    // read_now returns raw bytes, so the line feed that read_line would cut off is still there.
    EXPECT_EQ(child.read_now(child.bytes_waiting()), "last words\n");
}

TEST(ChildProcess, ClosingTheInputEndsACat) {
    ChildProcess child;
    const Launch launch = program("/bin/cat");
    start(child, launch);
    ASSERT_TRUE(child.write_line("hello"));
    // write_all adds no line feed, so these two calls make up one line, whereas write_line ended
    // "hello" by itself.
    ASSERT_TRUE(child.write_all("split "));
    ASSERT_TRUE(child.write_all("line\n"));
    // cat ends only at end of input; without this the read below would wait until its deadline.
    child.close_input();

    EXPECT_EQ(read_to_end(child), (Lines{"hello", "split line"}));
    EXPECT_EQ(child.finish(std::chrono::seconds(10)), "exited with status 0");
}

TEST(ChildProcess, ALineReadWaitsNoLongerThanItsDeadline) {
    ChildProcess child;
    start(child, program("/bin/cat"));
    process::Line line;

    EXPECT_EQ(child.read_line(line, ChildProcess::Clock::now() + std::chrono::milliseconds(20)), Read::TIMEOUT);
    // A deadline already in the past must give the same TIMEOUT at once. Neither timeout may harm
    // the child, which is still running afterwards.
    EXPECT_EQ(child.read_line(line, ChildProcess::Clock::now() - std::chrono::seconds(1)), Read::TIMEOUT);
    EXPECT_TRUE(child.running());
}

TEST(ChildProcess, OutputIsCutByTheLaunchsLineRules) {
    for (const bool last_line_without_end : {true, false}) {
        // One output tries three rules: "a" loses its carriage return along with the line feed,
        // %070d without an argument prints 70 zeros, over the limit of 64, and "b" has no line
        // end, so last_line_without_end decides whether it counts.
        Launch launch = shell("printf 'a\\r\\n%070d\\nb'");
        launch.line_rules.max_line_bytes = 64;
        launch.line_rules.last_line_without_end = last_line_without_end;
        ChildProcess child;
        start(child, launch);

        Lines lines;
        process::Line line;
        while (child.read_line(line, ChildProcess::Clock::now() + WAIT) == Read::LINE) {
            lines.push_back(line.too_long ? "<too long>" : line.text);
        }
        EXPECT_EQ(lines, last_line_without_end ? (Lines{"a", "<too long>", "b"}) : (Lines{"a", "<too long>"}));
    }
}

TEST(ChildProcess, WritingToAChildThatNoLongerReadsFailsWithoutSigpipe) {
    // By default SIGPIPE would end this test.
    ASSERT_EQ(std::signal(SIGPIPE, SIG_DFL), SIG_DFL);
    // Two ways to stop reading: the first child exits, the second closes its input but lives on.
    // "closed" is printed after the input was closed, so once it has been read, the pipe has no
    // reader left.
    for (const char* script : {"exit 0", "exec 0<&-; echo closed; exec sleep 30"}) {
        SCOPED_TRACE(script);
        ChildProcess child;
        start(child, shell(script));
        process::Line line;
        // The first script prints nothing, so its read ends without a line and leaves the text
        // empty; only a timeout is wrong here.
        ASSERT_NE(child.read_line(line, ChildProcess::Clock::now() + WAIT), Read::TIMEOUT);
        // An ending child may close its output before its input; once it
        // has ended, both are closed.
        if (line.text.empty()) {
            ASSERT_TRUE(wait_until([&] { return child.has_ended(); }));
        }

        EXPECT_FALSE(child.write_line("hello"));
        EXPECT_FALSE(child.write_whole_now("hello\n"));
    }
    expect_sigpipe_untouched();
}

TEST(ChildProcess, AWriteThatWouldWaitIsNotStarted) {
    ChildProcess child;
    start(child, shell("exec sleep 30"));
    // sleep never reads, so these 1000-byte writes pile up in the pipe. Linux pipes hold 64 KiB by
    // default, which puts the refusal near the 66th write; the 10,000 attempts merely bound the
    // loop.
    const std::string text = std::string(999, 'x') + '\n';

    bool refused = false;
    for (int attempt = 0; attempt < 10'000 && !refused; ++attempt) refused = !child.write_whole_now(text);

    EXPECT_TRUE(refused);
    EXPECT_TRUE(child.running());
}

TEST(ChildProcess, TheChildInheritsOnlyItsStandardStreams) {
    // A descriptor of the caller without close-on-exec, and a second child
    // whose pipe ends are open while this one starts.
    const int stray = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(stray, 0);
    ChildProcess other;
    start(other, program("/bin/cat"));
    ChildProcess child;
    start(child, program(SCRIPTED_ENGINE));
    ASSERT_TRUE(child.write_line("fds"));
    process::Line line;
    // The result is kept and asserted further down, so the stray descriptor is closed before an
    // ASSERT can return.
    const Read read = child.read_line(line, ChildProcess::Clock::now() + WAIT);
    ::close(stray);

    ASSERT_EQ(read, Read::LINE);
    EXPECT_EQ(line.text, "fds 0 1 2");
}

TEST(ChildProcess, KillEndsTheGroupOfAChildWithAGroupOfItsOwn) {
    // The background sleep is a child of the shell, not of the test. Killing the shell alone would
    // leave it running, so the signal has to reach the whole group. The script prints the id of
    // the sleep to let the test follow it.
    Launch launch = shell("sleep 30 & echo $!; wait");
    launch.own_process_group = true;
    ChildProcess child;
    start(child, launch);
    process::Line line;
    ASSERT_EQ(child.read_line(line, ChildProcess::Clock::now() + WAIT), Read::LINE);
    const pid_t helper = static_cast<pid_t>(std::stol(line.text));
    const pid_t pid = child.pid();

    child.kill();

    EXPECT_FALSE(child.running());
    EXPECT_TRUE(reaped(pid));
    // The test can't wait for a process that isn't its child, so it polls the state. 'Z' is a
    // zombie: already dead, but not yet collected by the process that adopted it.
    EXPECT_TRUE(wait_until([&] {
        const char state = process_state(helper);
        return state == 0 || state == 'Z';
    }));
}

TEST(ChildProcess, AReleasedChildRunsOnUntilItEnds) {
    // The lambda destroys the ChildProcess while the shell is still blocked in read, so the
    // process has to outlive its object. The id stays readable after release, and from then on
    // collecting the process is up to the caller.
    const pid_t pid = [] {
        ChildProcess child;
        Launch launch = shell("read line; exit 0");
        start(child, launch);
        const std::optional<pid_t> released = child.release();
        EXPECT_EQ(released, std::optional<pid_t>(child.pid()));
        EXPECT_FALSE(child.running());
        return child.pid();
    }();

    // Its input closed, it reads end of input and ends; then it is collected.
    EXPECT_TRUE(wait_until([&] { return process::collect_if_ended(pid); }));
    EXPECT_TRUE(reaped(pid));
}

TEST(ChildProcess, AskToEndKillsAChildThatStaysAfterTheGrace) {
    ChildProcess child;
    // The child takes the "quit" line and echoes it, but then sleeps far beyond the 50 ms of
    // grace. exec keeps the process id, so the kill hits the sleep itself.
    start(child, shell("read line; echo \"$line\"; exec sleep 30"));
    const pid_t pid = child.pid();

    child.ask_to_end("quit", std::chrono::milliseconds(50));

    process::Line line;
    ASSERT_EQ(child.read_line(line, ChildProcess::Clock::now() + WAIT), Read::LINE);
    EXPECT_EQ(line.text, "quit");
    // Signal 9 shows that the end was forced; a child that had obeyed would report an exit status.
    EXPECT_EQ(child.finish(std::chrono::seconds(10)), "was killed by signal 9");
    EXPECT_TRUE(reaped(pid));
}

}  // namespace
