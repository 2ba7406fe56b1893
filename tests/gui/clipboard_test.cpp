/*
 * Drives the board's clipboard handlers in both directions: pasted text has to leave as engine
 * commands, and copied positions or moves have to land on the system clipboard. The paste tests
 * compare the commands echoed to the transcript, while the copy tests supply engine lines or let
 * the scripted engine answer and then read the clipboard. SetUp creates the windows, so each test
 * starts with them in place.
 */
#include <functional>
#include <QClipboard>
#include <QGuiApplication>

#include "gui_fixture.h"

namespace {

class Clipboard : public WindowsFixture {
protected:
    void SetUp() override {
        WindowsFixture::SetUp();
        create_windows(default_parameters());
    }
    // The transcript size taken before the call separates this paste's echoes from earlier ones,
    // so many cases can share the same windows.
    std::vector<std::string> paste(const QString& text, void (TForm1::*handler)()) {
        QGuiApplication::clipboard()->setText(text);
        const std::size_t before = transcript_size();
        std::invoke(handler, board);
        return echoed_commands(before);
    }
};

TEST_F(Clipboard, PastePositionTrimsAndSendsBelowTheLimit) {
    struct Case {
        QString clipboard;
        std::vector<std::string> sent;
    };
    // An empty clipboard still sends setboard with its trailing space, while 1024 characters send
    // nothing, not even getboard.
    const std::vector<Case> cases = {
        {"  \"8/8/8/8/8/8/8/K6k w\"\n", {"setboard 8/8/8/8/8/8/8/K6k w", "getboard"}},
        {"", {"setboard ", "getboard"}},
        {QString(1023, QLatin1Char('8')), {"setboard " + std::string(1023, '8'), "getboard"}},
        {QString(1024, QLatin1Char('8')), {}},
        // A final carriage return that the trimming keeps still goes out.
        {"8/8/8/8/8/8/8/K6k\r\n", {"setboard 8/8/8/8/8/8/8/K6k\r", "getboard"}},
        // A line break inside would reach the engine as a second command.
        {"8/8/8/8/8/8/8/K6k\nquit", {}},
        {"8/8/8\r/8/8/8/8/K6k", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(paste(c.clipboard, &TForm1::Pastposition1Click), c.sent) << c.clipboard.left(40).toStdString();
}

TEST_F(Clipboard, PasteMovesSendsOneWriteWithALineFeedPerSpace) {
    struct Case {
        QString clipboard;
        std::vector<std::string> sent;
    };
    // Unlike a position, pasted moves keep a trailing line feed. At 4096 characters even the
    // leading force is held back.
    const std::vector<Case> cases = {
        {" \"e2e4 e7e5\" ", {"force", "e2e4\ne7e5", "getboard"}},
        {"", {"force", "", "getboard"}},
        {"e2e4\n", {"force", "e2e4\n", "getboard"}},
        {QString(4095, QLatin1Char('a')), {"force", std::string(4095, 'a'), "getboard"}},
        {QString(4096, QLatin1Char('a')), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(paste(c.clipboard, &TForm1::Load1Click), c.sent) << c.clipboard.left(40).toStdString();
    // The echo proves a single write; this waits until the engine has read e7e5 as a line of its
    // own.
    ASSERT_TRUE(wait_until([&] {
        const auto lines = engine_received();
        return std::find(lines.begin(), lines.end(), "e7e5") != lines.end();
    }));
}

TEST_F(Clipboard, CopyPositionPutsThePlacementOnTheClipboard) {
    QGuiApplication::clipboard()->setText(QStringLiteral("stale"));
    board->Copyposition1Click();
    // Before a position arrives, copying empties the clipboard instead of keeping the old text.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
    engine_says("position rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    board->Timer1Timer();
    board->Copyposition1Click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR"));
}

TEST_F(Clipboard, CopyMovesTakesTheEnginesAnswer) {
    app->session().send("e2e4");
    app->session().send("e7e5");
    QGuiApplication::clipboard()->setText(QStringLiteral("stale"));
    // The scripted engine answers within the wait; let its output arrive.
    dialogs.during_sleep = [&] { wait_until([&] { return false; }, 300); };
    board->Copy1Click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("e2e4 e7e5"));
}

TEST_F(Clipboard, CopyMovesGivesUpAfterThreeAttempts) {
    console->cmd_killClick();
    QGuiApplication::clipboard()->setText(QStringLiteral("unchanged"));
    board->Copy1Click();
    // Each attempt costs one pause, and after the third the clipboard keeps its text.
    EXPECT_EQ(dialogs.sleeps, (std::vector<int>{1000, 1000, 1000}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("unchanged"));
}

TEST_F(Clipboard, CopyMovesReadsAnOlderMovesLineAndItsQuotes) {
    console->cmd_killClick();
    engine_says("   moves \"e2e4 e7e5\"  ");
    board->Copy1Click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("\"e2e4 e7e5\""));
    // The moves line was there before the call, yet one pause still comes before it is used.
    EXPECT_EQ(dialogs.sleeps.size(), 1u);
}

}  // namespace
