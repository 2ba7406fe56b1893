#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "engine/engine_session.h"
#include "support/scoped_environment.h"
#include "support/temporary_directory.h"

namespace {

// The scripted engine started by the session from a folder of its own.
class EngineSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        session.set_program_folder(
            QDir(QStringLiteral(SCRIPTED_ENGINE)).absolutePath().section('/', 0, -2).toStdString());
        session.set_program_name(QDir(QStringLiteral(SCRIPTED_ENGINE)).dirName().toStdString());
    }
    // Lets the 100 ms reading run until the predicate holds.
    static bool wait_until(const std::function<bool()>& predicate) {
        for (int i = 0; i < 500 && !predicate(); ++i) QTest::qWait(10);
        return predicate();
    }
    [[nodiscard]] std::string last_line() const { return session.transcript().line(session.transcript().size() - 1); }

    TemporaryDirectory temp;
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
    QTest::qWait(3 * EngineSession::READ_PERIOD_MS);
    EXPECT_EQ(ended.size(), 1);
    EXPECT_FALSE(session.running());
}

TEST_F(EngineSessionTest, AFolderThatCannotBeEnteredIsReportedAtStartAndAtSend) {
    const std::string missing = temp / "no-such-folder";
    session.set_program_folder(missing);
    const QString before = QDir::currentPath();
    int reports = 0;
    EXPECT_FALSE(session.start([&](const std::string& reason) {
        ++reports;
        EXPECT_EQ(reason, "No such file or directory");
    }));
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(session.send("help"));
    const Transcript& lines = session.transcript();
    EXPECT_EQ(lines.line(lines.size() - 2), "error set prog dir " + missing);
    EXPECT_EQ(lines.line(lines.size() - 1), "error write to pipe");
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST_F(EngineSessionTest, KillEndsTheEngineAfterSayingSo) {
    ASSERT_TRUE(session.start());
    session.kill();
    EXPECT_EQ(last_line(), "kill");
    EXPECT_FALSE(session.running());
    EXPECT_FALSE(session.send("help"));
}

}  // namespace
