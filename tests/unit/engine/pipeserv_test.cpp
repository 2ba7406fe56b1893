/*
 * Runs PipeServer against real child processes: a scripted engine that obeys commands such as say,
 * flood, hang and exit, and small shell scripts for what it cannot do. The tests follow an engine
 * from start_engine through write_command and read_output to its end, and look at the process
 * itself to see that it was collected and no descriptor is left. Nothing waits for a fixed time;
 * helpers poll until a condition holds or a limit passes. Where output must be complete before it
 * is read, a test first waits for the zombie. The last tests check the scripted engine itself.
 */
#include "engine/pipeserv.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/process_probe.h"
#include "support/scoped_environment.h"
#include "support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;

// Limits a wait that fails; one that succeeds ends at the next poll, so a higher limit does not
// slow passing tests.
constexpr auto WAIT_LIMIT = std::chrono::seconds(5);
constexpr auto POLL_STEP = std::chrono::milliseconds(10);

// Calls ready every POLL_STEP until it is true or WAIT_LIMIT has passed.
bool wait_for(const std::function<bool()>& ready) {
    const auto deadline = std::chrono::steady_clock::now() + WAIT_LIMIT;
    // ready is asked before the clock, so it runs at least once, and a condition that came true
    // during the last sleep still counts.
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(POLL_STEP);
    }
    return true;
}

// Reads output until it holds needle (or the wait runs out) and returns all read.
std::string read_until_contains(PipeServer& server, const std::string& needle) {
    std::string output;
    // Searches all the text read so far, because needle may be split over two reads. The result of
    // the wait is ignored: after a timeout the caller gets what there was, and its own comparison
    // fails.
    wait_for([&] {
        output += server.read_output();
        return output.find(needle) != std::string::npos;
    });
    return output;
}

// Reads output until the server no longer counts the engine as running and
// returns all read.
std::string read_until_ended(PipeServer& server) {
    std::string output;
    // Reads before it asks running, so that the last chunk is in output when the engine counts as
    // ended.
    wait_for([&] {
        output += server.read_output();
        return !server.running();
    });
    return output;
}

// Waits until the process has ended without anyone having collected it.
bool wait_until_zombie(pid_t pid) {
    // Once the process is a zombie it can write nothing more, so its whole output is already in
    // the pipe.
    return wait_for([&] { return process_state(pid) == 'Z'; });
}

// The number of descriptors this process holds.
std::size_t open_descriptor_count() {
    std::size_t count = 0;
    // The iterator itself holds a descriptor on the directory and counts it too, so the number is
    // good for comparing two calls, not as an absolute value.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// The text that "flood N" writes: numbered lines, cut at exactly N bytes.
std::string flood_text(std::size_t size) {
    std::string text;
    for (int number = 1; text.size() < size; ++number) {
        char line[32];
        std::snprintf(line, sizeof line, "flood line %06d\n", number);
        text += line;
    }
    // Each line has 18 bytes up to number 999999. For 1,000,000 bytes, 55,555 lines give 999,990
    // and the next is cut to its first 10 bytes, so the text ends without a line feed.
    text.resize(size);
    return text;
}

// Makes a directory current for one scope.
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const fs::path& directory) : previous_(fs::current_path()) {
        fs::current_path(directory);
    }
    // A copy would restore the directory a second time, when its own scope ends.
    ScopedCurrentDir(const ScopedCurrentDir&) = delete;
    ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;
    ~ScopedCurrentDir() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

// A server and a scratch directory; an engine left running is killed at the end.
class PipeServerTest : public ::testing::Test {
protected:
    // Runs after a failed ASSERT as well, and before temp is removed, so no engine is left working
    // in a deleted directory.
    void TearDown() override { server.kill_engine(); }

    // Starts the scripted engine and checks that it runs.
    void start_scripted() {
        // A failed ASSERT leaves this helper, not the test that called it.
        ASSERT_TRUE(server.start_engine(SCRIPTED_ENGINE));
        ASSERT_TRUE(server.running());
    }

    PipeServer server;
    TemporaryDirectory temp;
};

TEST_F(PipeServerTest, StartIsRefusedWhileRunningAndChangesNothing) {
    start_scripted();
    const pid_t first = server.pid();

    // /bin/sh could be started, so the refusal comes from the engine already running.
    EXPECT_FALSE(server.start_engine("/bin/sh"));

    EXPECT_TRUE(server.running());
    EXPECT_EQ(server.program_path(), SCRIPTED_ENGINE);
    EXPECT_EQ(server.pid(), first);
    // The same pid alone would not show that the pipes still lead to the first engine; its answer
    // does.
    ASSERT_TRUE(server.write_command("say still here\n"));
    EXPECT_EQ(read_until_contains(server, "\n"), "still here\n");
}

TEST_F(PipeServerTest, ProgramThatCannotBeRunIsNotStarted) {
    const std::string not_executable = (temp.path() / "plain.txt").string();
    // The temporary stream closes the file at the end of this statement. The file exists and is
    // readable but has no execute permission.
    std::ofstream(not_executable) << "echo hello\n";
    const std::string no_such_program = (temp.path() / "missing").string();
    const std::string directory = temp.path().string();

    for (const std::string& path : {no_such_program, not_executable, directory, std::string()}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(server.start_engine(path));
        EXPECT_FALSE(server.running());
        // The path is recorded although the start failed.
        EXPECT_EQ(server.program_path(), path);
        EXPECT_FALSE(server.write_command("help\n"));
        EXPECT_EQ(server.read_output(), "");
    }
}

TEST_F(PipeServerTest, OutputWrittenBeforeExitIsDeliveredThenEngineEnds) {
    const std::string engine = temp.script("talk_and_exit", "printf 'first\\nlast\\n'\nexit 3");
    ASSERT_TRUE(server.start_engine(engine));
    const pid_t pid = server.pid();
    // Both the output and the exit lie before the first read, which makes the order checked below
    // certain.
    ASSERT_TRUE(wait_until_zombie(pid));

    // An ended process still counts as running while its output has not been read, so a caller
    // that polls running does not lose the last lines.
    EXPECT_TRUE(server.running()) << "ended with output still waiting";
    EXPECT_EQ(read_until_ended(server), "first\nlast\n");
    EXPECT_FALSE(server.running());
    EXPECT_TRUE(reaped(pid));
    EXPECT_EQ(server.read_output(), "");
}

TEST_F(PipeServerTest, EngineThatEndsIsReapedAndCountsAsEnded) {
    // Covers a normal end, an exit code other than zero and a crash; the server has to treat them
    // alike.
    for (const char* ending : {"quit\n", "exit 0\n", "exit 7\n", "crash\n"}) {
        SCOPED_TRACE(ending);
        start_scripted();
        const pid_t pid = server.pid();
        // Both commands go in one write, since a second write could meet an engine that has
        // already ended.
        ASSERT_TRUE(server.write_command(std::string("say bye\n") + ending));

        EXPECT_EQ(read_until_ended(server), "bye\n");
        EXPECT_FALSE(server.running());
        EXPECT_TRUE(reaped(pid));
    }
}

TEST_F(PipeServerTest, StandardErrorSharesTheOutputPipe) {
    // Both streams go into one pipe, so the lines arrive in the order in which they were written.
    ASSERT_TRUE(server.start_engine(temp.script("both_streams", "echo out\necho err >&2")));

    EXPECT_EQ(read_until_ended(server), "out\nerr\n");
}

TEST_F(PipeServerTest, OneReadTakesAtMostMaxChunkAndTheNextTakesTheRest) {
    // A full pipe (64 KiB) holds more than one chunk.
    constexpr std::size_t WAITING = 65536;
    start_scripted();
    const pid_t pid = server.pid();
    // The engine can write all 65536 bytes and exit while nobody reads. With more bytes than the
    // pipe holds it would block, and the wait for the zombie would time out.
    ASSERT_TRUE(server.write_command("flood " + std::to_string(WAITING) + "\nexit 0\n"));
    ASSERT_TRUE(wait_until_zombie(pid));

    const std::string first = server.read_output();
    const std::string second = server.read_output();

    EXPECT_EQ(first.size(), PipeServer::MAX_CHUNK);
    EXPECT_EQ(second.size(), WAITING - PipeServer::MAX_CHUNK);
    EXPECT_EQ(first + second, flood_text(WAITING));
    EXPECT_EQ(server.read_output(), "");
    EXPECT_FALSE(server.running());
}

TEST_F(PipeServerTest, LargeOutputArrivesWholeAndInOrder) {
    // Far more than a pipe holds, so the engine has to wait for the reader again and again, and
    // the text arrives in many pieces.
    constexpr std::size_t SIZE = 1'000'000;
    start_scripted();
    ASSERT_TRUE(server.write_command("flood " + std::to_string(SIZE) + "\nsay END\n"));

    std::string output;
    bool chunk_too_long = false;
    wait_for([&] {
        const std::string chunk = server.read_output();
        chunk_too_long = chunk_too_long || chunk.size() > PipeServer::MAX_CHUNK;
        output += chunk;
        // The 4 bytes are "END\n". Counting is enough to stop; the comparison below checks the
        // content.
        return output.size() >= SIZE + 4;
    });

    EXPECT_FALSE(chunk_too_long);
    EXPECT_EQ(output, flood_text(SIZE) + "END\n");
}

TEST_F(PipeServerTest, ChunkStartingWithZeroByteIsDelivered) {
    start_scripted();
    // The hex digits stand for the bytes 00 61 62 63, that is a zero byte and "abc".
    ASSERT_TRUE(server.write_command("sayraw 00616263\n"));

    std::string first_chunk;
    ASSERT_TRUE(wait_for([&] {
        first_chunk = server.read_output();
        return !first_chunk.empty();
    }));
    // A read may return part of the four bytes. More is read just when some are missing, since
    // otherwise the wait for "c" would run to its limit.
    const std::string rest = first_chunk.size() < 4 ? read_until_contains(server, "c") : "";

    EXPECT_EQ(first_chunk.front(), '\0');
    // The length is given because the literal alone would end at its first byte.
    EXPECT_EQ(first_chunk + rest, std::string("\0abc", 4));
}

TEST_F(PipeServerTest, WriteToEngineThatEndedFailsAndEndsIt) {
    start_scripted();
    ASSERT_TRUE(server.write_command("exit 0\n"));
    ASSERT_TRUE(wait_until_zombie(server.pid()));

    EXPECT_FALSE(server.write_command("help\n"));
    EXPECT_FALSE(server.running());
    // A failed write leaves the buffer empty and not with the text that was refused.
    EXPECT_EQ(server.write_buffer(), "");
}

TEST_F(PipeServerTest, WriteToEngineThatEndedWithOutputWaitingKeepsTheOutput) {
    start_scripted();
    ASSERT_TRUE(server.write_command("say last words\nexit 0\n"));
    ASSERT_TRUE(wait_until_zombie(server.pid()));

    // The write fails because nobody reads the input any more, but that must not throw away the
    // engine's last words.
    EXPECT_FALSE(server.write_command("help\n"));
    EXPECT_EQ(read_until_ended(server), "last words\n");
}

TEST_F(PipeServerTest, WriteToClosedInputFailsWithoutSigpipe) {
    // The engine closes its standard input but goes on running, so the write
    // meets a pipe without reader: by default SIGPIPE would end this test.
    ASSERT_EQ(std::signal(SIGPIPE, SIG_DFL), SIG_DFL);
    // "exec 0<&-" closes the shell's input, and "exec sleep" replaces the shell, so the engine
    // lives on without a reader for the commands.
    const std::string engine = temp.script("closes_input", "exec 0<&-\necho closed\nexec sleep 30");
    ASSERT_TRUE(server.start_engine(engine));
    // The line is printed after the input was closed, so the writes below are sure to meet the
    // closed pipe.
    ASSERT_EQ(read_until_contains(server, "closed\n"), "closed\n");

    EXPECT_FALSE(server.write_command("help\n"));
    EXPECT_FALSE(server.write_command("help\n"));

    expect_sigpipe_untouched();
}

TEST_F(PipeServerTest, WriteToEngineThatStopsReadingFailsInsteadOfBlocking) {
    start_scripted();
    ASSERT_TRUE(server.write_command("hang\n"));
    // Each command has 1000 bytes, so 10,000 attempts would be 10 million bytes, far above what a
    // pipe holds. A refusal must come long before; a blocking write would hang the test.
    const std::string command = std::string(999, 'x') + '\n';

    bool refused = false;
    for (int attempt = 0; attempt < 10'000 && !refused; ++attempt) refused = !server.write_command(command);

    EXPECT_TRUE(refused);
    // A full pipe is no sign that the engine has ended, so the refused write must not end it.
    EXPECT_TRUE(server.running());
    EXPECT_EQ(server.write_buffer(), "");
}

TEST_F(PipeServerTest, KillThenStartRunsANewEngineWithNewPipes) {
    start_scripted();
    const pid_t first = server.pid();
    // The engine no longer reads commands, so kill_engine cannot depend on its help.
    ASSERT_TRUE(server.write_command("hang\n"));

    server.kill_engine();
    EXPECT_FALSE(server.running());
    EXPECT_TRUE(reaped(first));
    EXPECT_FALSE(server.write_command("help\n"));

    start_scripted();
    EXPECT_NE(server.pid(), first);
    ASSERT_TRUE(server.write_command("say again\n"));
    EXPECT_EQ(read_until_contains(server, "\n"), "again\n");
}

// Covers two cases without an engine: none started yet, and one that ended by itself and was
// already collected.
TEST_F(PipeServerTest, KillWhenNotRunningLeavesItNotRunning) {
    server.kill_engine();
    EXPECT_FALSE(server.running());

    start_scripted();
    ASSERT_TRUE(server.write_command("quit\n"));
    read_until_ended(server);
    server.kill_engine();
    EXPECT_FALSE(server.running());
}

TEST_F(PipeServerTest, KillEndsTheEnginesHelpersToo) {
    // The helper holds the output pipe; were it left, the pipe would stay open.
    const std::string engine = temp.script("with_helper", "sleep 30 &\necho $!\nwait");
    ASSERT_TRUE(server.start_engine(engine));
    const std::string line = read_until_contains(server, "\n");
    const pid_t helper = static_cast<pid_t>(std::stol(line));

    server.kill_engine();

    EXPECT_TRUE(wait_for([&] {
        const char state = process_state(helper);
        // The helper is not a child of this test, which therefore cannot collect it. It may be
        // gone already (0) or still be waiting for its parent ('Z'); both mean that it has ended.
        return state == 0 || state == 'Z';
    }));
}

TEST_F(PipeServerTest, RestartsLeaveNoDescriptorAndNoZombieBehind) {
    const std::size_t before = open_descriptor_count();

    for (int cycle = 0; cycle < 100; ++cycle) {
        start_scripted();
        const pid_t pid = server.pid();
        // Alternates between killing the engine and letting it exit, because each way has to close
        // the pipes and collect the process.
        if (cycle % 2 == 0) {
            server.kill_engine();
        } else {
            ASSERT_TRUE(server.write_command("exit 0\n"));
            read_until_ended(server);
        }
        ASSERT_FALSE(server.running()) << "cycle " << cycle;
        ASSERT_TRUE(reaped(pid)) << "cycle " << cycle;
    }

    EXPECT_EQ(open_descriptor_count(), before);
}

TEST_F(PipeServerTest, EngineInheritsOnlyItsStandardStreams) {
    // A descriptor of the board without close-on-exec, and a second engine
    // whose pipe ends are open while this one starts.
    const int stray = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(stray, 0);
    PipeServer other;
    ASSERT_TRUE(other.start_engine(SCRIPTED_ENGINE));

    start_scripted();
    ASSERT_TRUE(server.write_command("fds\n"));
    const std::string reply = read_until_contains(server, "\n");

    ::close(stray);
    other.kill_engine();
    // The reply lists exactly three descriptors; any further number would be the stray one or a
    // pipe end of the other engine.
    EXPECT_EQ(reply, "fds 0 1 2\n");
}

TEST_F(PipeServerTest, EngineSeesEndOfInputWhenServerIsDestroyed) {
    const fs::path marker = temp.path() / "saw_end_of_input";
    // The script leaves its loop at end of input, and the marker file then appears.
    const std::string engine =
        temp.script("reads_to_end", "while read line; do :; done\necho done > '" + marker.string() + "'");
    // Held by pointer so that the server can be destroyed in the middle of the test.
    auto owner = std::make_unique<PipeServer>();
    ASSERT_TRUE(owner->start_engine(engine));
    // Another engine started later must not keep this one's input open.
    start_scripted();

    // Closes the only write end if the second engine did not inherit a copy; with a copy left
    // open, the marker would not appear.
    owner.reset();

    EXPECT_TRUE(wait_for([&] { return fs::exists(marker); }));
}

TEST_F(PipeServerTest, DestroyingTheServerLeavesTheEngineRunning) {
    auto owner = std::make_unique<PipeServer>();
    // The sleep does not read its input, so the end of input cannot be what stops it.
    ASSERT_TRUE(owner->start_engine(temp.script("ignores_input", "exec sleep 30")));
    const pid_t pid = owner->pid();

    owner.reset();

    // The owner is gone and TearDown knows just the fixture's server, so the test itself has to
    // kill and collect this process afterwards.
    const char state = process_state(pid);
    EXPECT_TRUE(state != 0 && state != 'Z') << "state " << state;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

TEST_F(PipeServerTest, ResetLeavesTheEngineAloneAndReapsItOnceEnded) {
    start_scripted();
    const pid_t pid = server.pid();

    // Unlike kill_engine, this lets go of the process without a signal; from here on the server
    // refuses writes and reads nothing.
    server.reset_server();

    EXPECT_FALSE(server.running());
    EXPECT_FALSE(server.write_command("help\n"));
    EXPECT_EQ(server.read_output(), "");
    // With the board's ends closed the engine sees end of input and ends.
    ASSERT_TRUE(wait_until_zombie(pid));
    // The next start is what collects the engine let go before; until then it stays a zombie.
    start_scripted();
    EXPECT_TRUE(reaped(pid));
}

TEST_F(PipeServerTest, RelativeNameResolvesAgainstCurrentDirectoryNotSearchPath) {
    fs::create_symlink(SCRIPTED_ENGINE, temp.path() / "engine_here");
    const fs::path log = temp.path() / "engine.log";
    // Has to be set before the start, because the engine gets its environment when it is started.
    const ScopedEnvironment log_variable("SCRIPTED_ENGINE_LOG", log.c_str());
    // Declared in the test, so it restores the old directory before the fixture removes temp.
    const ScopedCurrentDir inside(temp.path());

    // Both are found through PATH but not in the scratch directory, so a start would mean that
    // PATH was searched.
    for (const char* on_search_path_only : {"sh", "ls"}) {
        EXPECT_FALSE(server.start_engine(on_search_path_only)) << on_search_path_only;
        EXPECT_FALSE(server.running());
    }

    ASSERT_TRUE(server.start_engine("engine_here"));
    ASSERT_TRUE(server.write_command("quit\n"));
    read_until_ended(server);
    std::ifstream log_file(log);
    std::string cwd_line;
    std::string argv0_line;
    std::getline(log_file, cwd_line);
    std::getline(log_file, argv0_line);
    // canonical resolves links in the temporary path, as the system does when it reports a current
    // directory.
    EXPECT_EQ(cwd_line, "#cwd\t" + fs::canonical(temp.path()).string());
    EXPECT_EQ(argv0_line, "#argv0\tengine_here");
}

TEST_F(PipeServerTest, OverlongPathIsRefusedAndLeavesProgramPathUnchanged) {
    // The slash and MAX_PATH_LENGTH - 1 letters make just the longest length allowed.
    const std::string longest = "/" + std::string(PipeServer::MAX_PATH_LENGTH - 1, 'a');

    EXPECT_FALSE(server.start_engine(longest + "a"));
    // A path that is too long is not even recorded, unlike one that is tried and cannot be run.
    EXPECT_EQ(server.program_path(), "");
    EXPECT_FALSE(server.start_engine(longest));
    EXPECT_EQ(server.program_path(), longest) << "a path of the longest length is tried";
    EXPECT_FALSE(server.running());
}

TEST_F(PipeServerTest, OverlongCommandIsRefusedAndTheLongestIsWrittenWhole) {
    start_scripted();
    // The 5 bytes left free are "say " and the line feed.
    const std::string payload(PipeServer::MAX_COMMAND_LENGTH - 5, 'x');
    const std::string longest = "say " + payload + "\n";
    ASSERT_EQ(longest.size(), PipeServer::MAX_COMMAND_LENGTH);

    EXPECT_FALSE(server.write_command(longest + "\n"));
    EXPECT_EQ(server.write_buffer(), "");
    // A command refused for its length never reaches the pipe, so the engine is not affected.
    EXPECT_TRUE(server.running());

    ASSERT_TRUE(server.write_command(longest));
    EXPECT_EQ(server.write_buffer(), longest);
    EXPECT_EQ(read_until_contains(server, "\n"), payload + "\n");
}

TEST_F(PipeServerTest, WriteBufferHoldsTheTextWritten) {
    start_scripted();

    ASSERT_TRUE(server.write_command("help\n"));
    EXPECT_EQ(server.write_buffer(), "help\n");

    server.kill_engine();
    EXPECT_FALSE(server.write_command("help\n"));
    EXPECT_EQ(server.write_buffer(), "");
}

// The scripted engine itself, as the board's tests rely on it.
class ScriptedEngineTest : public PipeServerTest {
protected:
    // Sends the commands and returns the engine's output lines up to a marker.
    std::vector<std::string> exchange(const std::vector<std::string>& commands) {
        std::string text;
        for (const std::string& command : commands) text += command + '\n';
        // The marker shows where the replies end, so commands that answer nothing can be checked
        // without waiting for a timeout.
        text += "say END\n";
        if (!server.write_command(text)) return {};
        std::istringstream output(read_until_contains(server, "END\n"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(output, line) && line != "END";) lines.push_back(line);
        return lines;
    }
};

TEST_F(ScriptedEngineTest, AnswersGameCommands) {
    const std::string START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
    struct Case {
        std::vector<std::string> commands;
        std::vector<std::string> replies;
    };
    // The engine moves pieces without knowing the rules: a1a8 lifts the rook over its own pawn,
    // and "1NBQKBNR" shows a1 empty afterwards. It refuses e3e4 because no piece stands on e3.
    // After "up" the start position is shown, yet "end" brings back both moves, so stepping back
    // does not delete them.
    const std::vector<Case> cases = {
        {{"getboard"}, {"position " + START + " w"}},
        {{"e2e4", "getboard"}, {"position rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b"}},
        {{"a1a8", "getboard"}, {"position Rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/1NBQKBNR b"}},
        {{"e3e4", "getboard"}, {"error (illegal move): e3e4", "position " + START + " w"}},
        {{"hello", "e2e9", "e2e"},
         {"error (illegal move): hello", "error (illegal move): e2e9", "error (illegal move): e2e"}},
        {{"e2e4", "e7e5", "getmoves"}, {"moves e2e4 e7e5"}},
        {{"getmoves"}, {"moves"}},
        {{"e2e4", "e7e5", "undo", "getboard", "getmoves"},
         {"position rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b", "moves e2e4"}},
        {{"e2e4", "undo", "redo", "getmoves"}, {"moves e2e4"}},
        {{"e2e4", "e7e5", "up", "getboard", "end", "getmoves"}, {"position " + START + " w", "moves e2e4 e7e5"}},
        {{"undo", "redo", "getboard"}, {"position " + START + " w"}},
        {{"e2e4", "new", "getboard", "getmoves"}, {"position " + START + " w", "moves"}},
        {{"setboard 8/8/8/8/8/8/8/K7 b - - 0 1", "getboard"}, {"position 8/8/8/8/8/8/8/K7 b"}},
        {{"setboard 8/8", "getboard", "a8a7"}, {"position 8/8 w", "error (illegal move): a8a7"}},
        {{"marlivant", "load lastgame.mvg", "style knowledge2", "st 7", "go", "force", "help", ""}, {}},
        {{"say status text", "sayraw 6f6b0a", "sayraw 6", "getboard"},
         {"status text", "ok", "error (bad hex): 6", "position " + START + " w"}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.commands.front());
        // Each row gets a new engine, since moves and positions would otherwise carry over; the
        // kill below is needed because a start is refused while one runs.
        start_scripted();
        EXPECT_EQ(exchange(c.commands), c.replies);
        server.kill_engine();
    }
}

TEST_F(ScriptedEngineTest, LogsEveryLineReceivedExactly) {
    const fs::path log = temp.path() / "engine.log";
    const ScopedEnvironment log_variable("SCRIPTED_ENGINE_LOG", log.c_str());
    start_scripted();

    ASSERT_TRUE(server.write_command("marlivant\nwith\rreturn\n\ngetboard\n"));
    ASSERT_TRUE(server.write_command("quit\n"));
    // Waits for the engine's end, so that the log is complete before it is read.
    read_until_ended(server);

    std::ifstream log_file(log);
    std::vector<std::string> received;
    for (std::string line; std::getline(log_file, line);) {
        // Lines with '#' are the log's own, such as "#cwd" and "#argv0", and not commands
        // received.
        if (line.starts_with('#')) continue;
        // A log line is a number, a tab and the text. The first tab is the border, so a tab in the
        // command itself would stay part of the text.
        const std::size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        EXPECT_FALSE(line.substr(0, tab).empty());
        EXPECT_EQ(line.substr(0, tab).find_first_not_of("0123456789"), std::string::npos) << line;
        received.push_back(line.substr(tab + 1));
    }
    EXPECT_EQ(received, (std::vector<std::string>{"marlivant", "with\rreturn", "", "getboard", "quit"}));
}

TEST_F(ScriptedEngineTest, WritesScriptLinesAtStart) {
    const fs::path script = temp.path() / "script.txt";
    // The last line has no line feed on purpose: the engine has to add one, or a reader waiting
    // for whole lines would not get it.
    std::ofstream(script) << "tornval 1.0\n# ready\nno line feed";
    const ScopedEnvironment script_variable("SCRIPTED_ENGINE_SCRIPT", script.c_str());
    start_scripted();

    EXPECT_EQ(read_until_contains(server, "feed\n"), "tornval 1.0\n# ready\nno line feed\n");
}

TEST_F(ScriptedEngineTest, EndsAtEndOfInputWithExitCodeZero) {
    start_scripted();
    const pid_t pid = server.pid();
    // Closes the board's ends, which gives the engine its end of input, and leaves the process for
    // this test to collect.
    server.reset_server();

    int status = -1;
    // WNOHANG returns 0 while the engine still runs, so the poll goes on. A start or kill on the
    // server before this could collect the process first, and the exit code would be lost.
    ASSERT_TRUE(wait_for([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
