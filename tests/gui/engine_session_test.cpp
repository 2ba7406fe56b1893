/*
 * Runs an EngineSession against real child processes, either the scripted engine or small shell
 * scripts, and checks what ends up in its transcript and which signals it emits. A child answers
 * in its own time and its output is picked up by a timed reading, so the tests send a command, let
 * the event loop run in wait_until, and then assert. The first fixture covers sending, reading,
 * folders and killing. The second opens with "marlivant" and checks what the session does with a
 * program according to its answer.
 */
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "engine/engine_session.h"
#include "support/scoped_environment.h"
#include "support/temporary_directory.h"

namespace {

// The scripted engine started by the session from a folder of its own.
class EngineSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The path is made absolute and split in two: section('/', 0, -2) keeps all but the last
        // component, so /build/bin/engine gives the folder /build/bin, and dirName() gives the
        // program name engine.
        session.set_program_folder(
            QDir(QStringLiteral(SCRIPTED_ENGINE)).absolutePath().section('/', 0, -2).toStdString());
        session.set_program_name(QDir(QStringLiteral(SCRIPTED_ENGINE)).dirName().toStdString());
    }
    // Lets the 100 ms reading run until the predicate holds.
    static bool wait_until(const std::function<bool()>& predicate) {
        // At most 500 waits of 10 ms, about five seconds. The predicate is tested before each
        // wait, so a condition that already holds costs no delay, and qWait keeps the event loop
        // running, without which no timer would fire. After the last wait the predicate is asked
        // once more for the result.
        for (int i = 0; i < 500 && !predicate(); ++i) QTest::qWait(10);
        return predicate();
    }
    // Needs at least one line in the transcript, since the index is size() - 1.
    [[nodiscard]] std::string last_line() const { return session.transcript().line(session.transcript().size() - 1); }

    TemporaryDirectory temp;
    // The order of these members matters: the log path lies in temp, and the variable has to be
    // set before the session starts a child that inherits it. Destruction runs backwards, so the
    // session goes first and the folder last.
    ScopedEnvironment log{"SCRIPTED_ENGINE_LOG", (temp / "engine.log").c_str()};
    EngineSession session;
};

TEST_F(EngineSessionTest, EverySendIsEchoedOrRefusedAndListenersHearOfIt) {
    QSignalSpy sent(&session, &EngineSession::command_sent);
    EXPECT_FALSE(session.send("getboard"));
    EXPECT_EQ(last_line(), "error write to pipe");
    ASSERT_TRUE(session.start());
    EXPECT_TRUE(session.send("getboard"));
    EXPECT_EQ(last_line(), ">> getboard\n");
    // The refused send is reported too: entry 0 is the one from before start() and carries false,
    // entry 1 is the accepted one and carries true.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0][0].toString(), QStringLiteral("getboard"));
    EXPECT_FALSE(sent[0][1].toBool());
    EXPECT_TRUE(sent[1][1].toBool());
}

TEST_F(EngineSessionTest, OutputArrivesAsLinesAndTheEndIsToldOnceAfterTheLastLine) {
    QSignalSpy arrived(&session, &EngineSession::lines_arrived);
    QSignalSpy ended(&session, &EngineSession::engine_ended);
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.send("say first"));
    ASSERT_TRUE(session.send("say last"));
    ASSERT_TRUE(session.send("exit 3"));
    ASSERT_TRUE(wait_until([&] { return ended.size() > 0; }));
    EXPECT_EQ(last_line(), "last");
    ASSERT_FALSE(arrived.empty());
    // Each report names lines that are in the transcript, and together they
    // name both engine lines.
    std::vector<std::string> reported;
    for (const QList<QVariant>& report : arrived) {
        const auto first = report[0].value<std::size_t>();
        const auto count = report[1].value<std::size_t>();
        for (std::size_t i = first; i < first + count; ++i) reported.push_back(session.transcript().line(i));
    }
    EXPECT_EQ(reported, (std::vector<std::string>{"first", "last"}));
    // Three more read periods give a second end report the time to show up; checked at once, a
    // count of 1 would prove little.
    QTest::qWait(3 * EngineSession::READ_PERIOD_MS);
    EXPECT_EQ(ended.size(), 1);
    EXPECT_FALSE(session.running());
}

TEST_F(EngineSessionTest, TheEnginesLinesReachListenersClassifiedOnceAndInOrder) {
    std::vector<engine_reply::Reply> replies;
    QObject::connect(&session, &EngineSession::replies_arrived, [&](const std::vector<engine_reply::Reply>& more) {
        // Appended rather than assigned, because the three lines may be spread over several
        // readings.
        replies.insert(replies.end(), more.begin(), more.end());
    });
    QSignalSpy ticks(&session, &EngineSession::read_tick);
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.send("say position \"8/8/8/8/8/8/8/8\" w"));
    ASSERT_TRUE(session.send("say # variant checkers"));
    ASSERT_TRUE(session.send("say error (illegal move): e2e5"));
    ASSERT_TRUE(wait_until([&] { return replies.size() >= 3; }));
    // The wait stops at three or more, so this exact count is what catches surplus replies; three
    // classified echoes would make it six.
    ASSERT_EQ(replies.size(), 3u) << "the echoes are the session's, not the engine's";
    EXPECT_EQ(replies[0].kind, engine_reply::Kind::POSITION);
    EXPECT_EQ(replies[0].text, "8/8/8/8/8/8/8/8");
    EXPECT_EQ(replies[1].kind, engine_reply::Kind::VARIANT);
    EXPECT_EQ(replies[2].error_kind, "illegal move");
    // Just the board field is kept, without the quotes around it or the side letter "w" after it.
    EXPECT_EQ(session.transcript().newest_position_field(), "8/8/8/8/8/8/8/8");
    EXPECT_FALSE(ticks.empty()) << "each timed reading strikes the clock";
}

TEST_F(EngineSessionTest, TheEngineRunsInItsFolderWhileTheBoardStaysInItsOwn) {
    // A folder named relative to the board's current one, as "marlivant engines/engine" gives it.
    namespace fs = std::filesystem;
    fs::create_directory(temp / "engines");
    fs::copy_file(QStringLiteral(SCRIPTED_ENGINE).toStdString(), temp / "engines/engine");
    // The current folder belongs to the whole process, so it is saved here and put back before the
    // first assertion that could leave the test while it is changed.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(temp.path().string())));
    // Read back instead of reusing temp.path(), as the system may report the folder with symbolic
    // links resolved.
    const QString board_folder = QDir::currentPath();
    session.set_program_folder("engines");
    session.set_program_name("engine");
    QStringList folders_while_sending;
    // The folder is sampled inside the signal handler, that is while send() is still running, so a
    // temporary change of folder during the send would be seen.
    QObject::connect(&session, &EngineSession::command_sent,
                     [&] { folders_while_sending.push_back(QDir::currentPath()); });
    // The results are kept and asserted after the folder is restored; an ASSERT here would return
    // early and leave later tests in the wrong folder.
    const bool started = session.start();
    const bool sent = session.send("getboard");
    const std::string tried = session.tried_path();
    QDir::setCurrent(before);
    ASSERT_TRUE(started);
    EXPECT_TRUE(sent);
    EXPECT_EQ(folders_while_sending, QStringList{board_folder});
    EXPECT_EQ(tried, (fs::canonical(temp.path()) / "engines/engine").string());
    std::string cwd_line;
    // The engine writes its log from its own process, so the file is opened anew on each try. A
    // missing file or an empty first line just means another round.
    ASSERT_TRUE(wait_until([&] {
        std::ifstream log_file(temp / "engine.log");
        return std::getline(log_file, cwd_line) && !cwd_line.empty();
    }));
    EXPECT_EQ(cwd_line, "#cwd\t" + (fs::canonical(temp.path()) / "engines").string());
}

TEST_F(EngineSessionTest, AFolderThatCannotBeEnteredIsReportedAtStartAndAtSend) {
    const std::string missing = temp / "no-such-folder";
    session.set_program_folder(missing);
    const QString before = QDir::currentPath();
    int reports = 0;
    // The callback counts its calls, so a reason reported twice fails as surely as one never
    // reported.
    EXPECT_FALSE(session.start([&](const std::string& reason) {
        ++reports;
        EXPECT_EQ(reason, "No such file or directory");
    }));
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(session.send("help"));
    const Transcript& lines = session.transcript();
    // The last two lines are checked as a pair: the folder error comes before the refused write.
    EXPECT_EQ(lines.line(lines.size() - 2), "error set prog dir " + missing);
    EXPECT_EQ(lines.line(lines.size() - 1), "error write to pipe");
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST_F(EngineSessionTest, KillEndsTheEngineAfterSayingSo) {
    ASSERT_TRUE(session.start());
    // No wait follows, so running() has to be false by the time kill() returns.
    session.kill();
    EXPECT_EQ(last_line(), "kill");
    EXPECT_FALSE(session.running());
    EXPECT_FALSE(session.send("help"));
}

}  // namespace

namespace {

// A session on a program of the temporary directory, with a stand-in for tornval's bridge.
class EngineRecognitionSession : public ::testing::Test {
protected:
    // The opening "marlivant" is part of the start because the answer to it decides how the
    // session goes on: as a protocol engine, through the bridge, or with an error.
    void start(const std::string& program) {
        session.set_program_folder(temp.path().string());
        session.set_program_name(program);
        session.set_bridge_program(bridge);
        ASSERT_TRUE(session.start());
        ASSERT_TRUE(session.send("marlivant"));
    }
    // Matches the beginning of a line: rfind with position 0 can only succeed at the very start,
    // so "# bridged" also finds a longer line that begins with it. The whole transcript is
    // searched, old lines included.
    [[nodiscard]] bool has_line(const std::string& text) const {
        for (std::size_t i = 0; i < session.transcript().size(); ++i)
            if (session.transcript().line(i).rfind(text, 0) == 0) return true;
        return false;
    }
    static bool wait_until(const std::function<bool()>& predicate) {
        for (int i = 0; i < 500 && !predicate(); ++i) QTest::qWait(10);
        return predicate();
    }

    TemporaryDirectory temp;
    // Records its arguments and every line it reads.
    std::string bridge = temp.script("bridge", "echo \"$@\" > '" + (temp / "bridge.log") +
                                                   "'; echo '# bridged'; while read -r line; do echo \"$line\" >> '" +
                                                   (temp / "bridge.log") + "'; done");
    // Declared last and so destroyed first, before the folder that holds the scripts it runs.
    EngineSession session;
};

TEST_F(EngineRecognitionSession, AUciEngineIsPlayedThroughTheBridgeWithTheBoardsCommands) {
    (void)temp.script("uci-engine",
                      "while read -r line; do case \"$line\" in\n"
                      "  uci) echo 'id name Fake'; echo uciok ;;\n"
                      "  *) echo \"Unknown command: '$line'. Type help for more information.\" ;;\n"
                      "esac; done");
    QSignalSpy answered(&session, &EngineSession::engine_answered);
    start("uci-engine");
    ASSERT_TRUE(session.send("getboard"));
    ASSERT_TRUE(wait_until([&] { return has_line("# bridged"); }));
    // The log is waited for separately from the "# bridged" line, as the bridge prints that line
    // before it reads any command.
    ASSERT_TRUE(wait_until([&] { return read_whole_file(temp / "bridge.log").find("getboard") != std::string::npos; }));
    // The whole file is compared: the arguments, then "marlivant", which was sent before the
    // bridge existed and so has to be passed on to it, then "getboard". The session's own "uci"
    // must not appear.
    EXPECT_EQ(read_whole_file(temp / "bridge.log"),
              "--uci-engine " + (temp / "uci-engine") + "\nmarlivant\ngetboard\n");
    EXPECT_TRUE(has_line(">> uci\n"));
    EXPECT_TRUE(has_line("# " + (temp / "uci-engine") + " is a UCI engine"));
    EXPECT_TRUE(has_line("# uciok")) << "the answer to uci stays out of the status bar";
    EXPECT_EQ(session.program_name(), "uci-engine") << "the console keeps the engine chosen";
    EXPECT_TRUE(session.engine_plays());
    // Known as an engine at its uciok: the program chosen, not the bridge.
    ASSERT_EQ(answered.size(), 1);
    EXPECT_EQ(answered[0][1].toString(), QStringLiteral("uci-engine"));
    EXPECT_TRUE(session.answered_as_engine());
}

TEST_F(EngineRecognitionSession, AProgramThatSpeaksNeitherProtocolIsEndedWithAnErrorSayingWhatItAnswered) {
    (void)temp.script("echoing", "exec cat");
    // The script is plain cat, so each command comes back unchanged. The two answers are therefore
    // "marlivant" and "uci", and no "uciok" ever arrives.
    QSignalSpy answered(&session, &EngineSession::engine_answered);
    QSignalSpy refused(&session, &EngineSession::not_an_engine);
    start("echoing");
    ASSERT_TRUE(wait_until([&] { return !session.running(); }));
    // Waited for on its own, so the test doesn't depend on whether the signal comes before or
    // after running() turns false.
    ASSERT_TRUE(wait_until([&] { return refused.size() == 1; }));
    EXPECT_EQ(refused[0][1].toString(), QStringLiteral("echoing"));
    EXPECT_TRUE(answered.empty());
    EXPECT_FALSE(session.answered_as_engine());
    EXPECT_TRUE(has_line("error (not an engine): " + (temp / "echoing") +
                         " speaks neither this board's protocol (\"marlivant\") nor UCI (\"uci\" got no \"uciok\"); "
                         "it answered: \"marlivant\" / \"uci\""));
    EXPECT_FALSE(has_line("# bridged"));
}

TEST_F(EngineRecognitionSession, AProtocolEngineGetsNothingButItsCommands) {
    (void)temp.script("protocol-engine", "while read -r line; do echo \"$line\" >> '" + (temp / "engine.log") +
                                             "'; echo '# protocol engine'; done");
    QSignalSpy answered(&session, &EngineSession::engine_answered);
    start("protocol-engine");
    ASSERT_TRUE(wait_until([&] { return has_line("# protocol engine"); }));
    EXPECT_EQ(answered.size(), 1);
    ASSERT_TRUE(session.send("say Unknown command"));
    ASSERT_TRUE(wait_until([&] { return read_whole_file(temp / "engine.log").find("say") != std::string::npos; }));
    // Leaves time for a stray "uci" to reach the log; without this pause the comparison could pass
    // before it was written.
    QTest::qWait(300);
    EXPECT_EQ(read_whole_file(temp / "engine.log"), "marlivant\nsay Unknown command\n");
}

}  // namespace
