/*
 * Exercises the engine console from start-up to shutdown against a scripted engine process. Most
 * tests create the windows with chosen parameters or settings, act through the console's handlers
 * or the session, and then compare the transcript, the edits, the recorded dialogs and the lines
 * the engine received. Engine output arrives asynchronously, so checks on it wait for a condition
 * first, whereas echoes and write errors are read straight after the call. The last tests cover
 * how transcript lines are displayed, a flood of output and the colours of rows.
 */
#include <algorithm>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "console/transcript_model.h"
#include "gui_fixture.h"

namespace {

// Adds no SetUp of its own, because several tests must write the settings file or pick the engine
// path before the windows are created.
class ConsoleWindow : public WindowsFixture {};

TEST_F(ConsoleWindow, StartsTheEngineInItsOwnDirectoryAndWritesTheHandshakeFirst) {
    create_windows(default_parameters());
    ASSERT_TRUE(wait_for_engine_lines(1));
    EXPECT_EQ(engine_received().front(), "marlivant");
    EXPECT_EQ(control<QLineEdit>("edit_prog_dir")->text(), directory.path());
    EXPECT_EQ(control<QLineEdit>("edit_prog_name")->text(), QStringLiteral("engine"));
    EXPECT_TRUE(control<QLineEdit>("edit_send_command")->text().isEmpty());
    // The engine runs in its own directory.
    std::ifstream log(log_path);
    // The log opens with the working directory record, while engine_received() begins with the
    // handshake, so the two checks read different first lines.
    std::string first;
    std::getline(log, first);
    EXPECT_EQ(first, "#cwd\t" + directory.path().toStdString());
}

// A failed write leaves an error line in the transcript and puts the unsent text into the command
// edit, so the user can send it again.
TEST_F(ConsoleWindow, AnEngineThatCannotStartLeavesTheHandshakeInTheEdit) {
    create_windows({directory.filePath(QStringLiteral("missing")).toStdString()});
    EXPECT_EQ(transcript().line(transcript().size() - 1), "error write to pipe");
    EXPECT_EQ(control<QLineEdit>("edit_send_command")->text(), QStringLiteral("marlivant"));
}

TEST_F(ConsoleWindow, AnEngineThatCannotStartIsReportedWithItsPathAndReason) {
    struct Case {
        std::string engine;
        QString reason;
    };
    // The plain file exists but is created without execute permission, so starting it fails for
    // another reason than the missing path does.
    const std::string plain_file = directory.filePath(QStringLiteral("plain.txt")).toStdString();
    std::ofstream(plain_file) << "not a program\n";
    const std::vector<Case> cases = {
        {directory.filePath(QStringLiteral("missing")).toStdString(), QStringLiteral("No such file or directory")},
        {plain_file, QStringLiteral("Permission denied")},
    };
    for (const Case& c : cases) {
        // Messages pile up across cases, so they are cleared for the count of one to hold for each
        // engine.
        dialogs.messages.clear();
        create_windows({c.engine});
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.engine;
        // Only the first three lines are compared; whatever the message says after the reason is
        // left open.
        EXPECT_EQ(dialogs.messages[0].text.split(QLatin1Char('\n')).mid(0, 3),
                  (QStringList{QStringLiteral("The engine cannot be started."),
                               QStringLiteral("Program: ") + QString::fromStdString(c.engine),
                               QStringLiteral("Reason: ") + c.reason}));
        destroy_windows();
    }
}

TEST_F(ConsoleWindow, SecondParameterChoosesTheGameTypeOverTheSettings) {
    // The file has to be written before the windows are created for the start to see it. It names
    // chess, so a board showing Checkers proves that the parameter won.
    std::ofstream(settings_path) << "[Form_option]\ngame_type=chess\n";
    create_windows({engine_path, "Checkers"});
    EXPECT_EQ(board->game_type(), "Checkers");
    EXPECT_FALSE(item("chess1")->isChecked());
    EXPECT_TRUE(item("checkers1")->isChecked());
}

TEST_F(ConsoleWindow, SettingsGiveTheEngineWhenNoParameterIsGiven) {
    std::ofstream(settings_path) << "[frm_engine]\nprog_dir=" << directory.path().toStdString()
                                 << "\nprog_name=engine\nWidth=700\nHeight=600\n";
    // The empty parameter list leaves the settings as the source of directory, name and window
    // size. The wait at the end shows that the engine really started from them.
    create_windows({});
    EXPECT_EQ(control<QLineEdit>("edit_prog_name")->text(), QStringLiteral("engine"));
    EXPECT_EQ(console->width(), 700);
    EXPECT_EQ(console->height(), 600);
    ASSERT_TRUE(wait_for_engine_lines(1));
}

TEST_F(ConsoleWindow, SendEchoesTheCommandAndEmptiesTheEdit) {
    create_windows(default_parameters());
    control<QLineEdit>("edit_send_command")->setText(QStringLiteral("help"));
    console->cmd_sendClick();
    const Transcript& lines = transcript();
    // The transcript entry keeps the line feed that ended the command, and the prefix marks it as
    // sent rather than received.
    EXPECT_EQ(lines.line(lines.size() - 1), ">> help\n");
    EXPECT_TRUE(control<QLineEdit>("edit_send_command")->text().isEmpty());
    ASSERT_TRUE(wait_for_engine_lines(2));
    // Index 0 holds the handshake from the start, so the first command sent by hand is at index 1.
    EXPECT_EQ(engine_received()[1], "help");
}

TEST_F(ConsoleWindow, EnterInTheCommandEditSendsAndEnterElsewhereDoesNot) {
    create_windows(default_parameters());
    const std::size_t before = transcript_size();
    control<QLineEdit>("edit_send_command")->setText(QStringLiteral("getboard"));
    // The command edit already holds getboard here, so an Enter handled for the whole window would
    // send it and grow the transcript.
    QTest::keyClick(control<QLineEdit>("edit_prog_name"), Qt::Key_Return);
    EXPECT_EQ(transcript_size(), before);
    QTest::keyClick(control<QLineEdit>("edit_send_command"), Qt::Key_Return);
    EXPECT_EQ(echoed_commands(before), std::vector<std::string>{"getboard"});
}

TEST_F(ConsoleWindow, EngineOutputBecomesTranscriptLines) {
    create_windows(default_parameters());
    app->session().send("say hello there");
    app->session().send("getboard");
    // The position answers the later command, so once its line is in, the output of the earlier
    // say command has arrived too.
    ASSERT_TRUE(wait_until([&] {
        const auto index = transcript().newest_position_line();
        return index.has_value();
    }));
    bool hello = false;
    for (const std::string& line : transcript().lines()) hello = hello || line == "hello there";
    EXPECT_TRUE(hello);
}

TEST_F(ConsoleWindow, KillAppendsKillAndLaterWritesFail) {
    create_windows(default_parameters());
    console->cmd_killClick();
    EXPECT_EQ(transcript().line(transcript_size() - 1), "kill");
    // The write fails because no engine is running, and the unsent text goes back to the command
    // edit as it does for a failed handshake.
    app->session().send("help");
    EXPECT_EQ(transcript().line(transcript_size() - 1), "error write to pipe");
    EXPECT_EQ(control<QLineEdit>("edit_send_command")->text(), QStringLiteral("help"));
    // Kill with no engine still says so.
    console->cmd_killClick();
    EXPECT_EQ(transcript().line(transcript_size() - 1), "kill");
}

TEST_F(ConsoleWindow, StartAfterKillRunsTheEngineAgainWithoutHandshake) {
    create_windows(default_parameters());
    // Killing the engine before it has read the handshake could lose that line, and the count of
    // two below would then never be reached.
    ASSERT_TRUE(wait_for_engine_lines(1));
    console->cmd_killClick();
    console->cmd_startClick();
    app->session().send("getmoves");
    EXPECT_EQ(echoed_commands().back(), "getmoves");
    // Received lines outlast the restart: the first is the handshake of the killed run, the second
    // is getmoves from the new one.
    ASSERT_TRUE(wait_until([&] { return engine_received().size() >= 2; }));
    EXPECT_EQ(engine_received().back(), "getmoves");
}

TEST_F(ConsoleWindow, AnUnusableDirectoryIsReportedAtStartAndAtSend) {
    create_windows(default_parameters());
    const QString missing = directory.filePath(QStringLiteral("no-such-dir"));
    console->cmd_killClick();
    control<QLineEdit>("edit_prog_dir")->setText(missing);
    // Remembered to show that neither the failed start nor the failed send moves the test process
    // itself to another directory.
    const QString before = QDir::currentPath();
    console->cmd_startClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The message keeps its first line and tells what failed and the way out.
    const QStringList message = dialogs.messages[0].text.split(QLatin1Char('\n'));
    ASSERT_EQ(message.size(), 4);
    EXPECT_EQ(message[0], QStringLiteral("Set dir error!"));
    EXPECT_EQ(message[1], QStringLiteral("Folder: ") + missing);
    EXPECT_EQ(message[2], QStringLiteral("Reason: No such file or directory"));
    EXPECT_TRUE(message[3].contains(QStringLiteral("Game > Debug, tick Enable, press Select")));
    EXPECT_TRUE(dialogs.messages[0].caption.isEmpty());
    app->session().send("help");
    const Transcript& lines = transcript();
    // The directory error is next to last because the failed send adds one more line after it.
    EXPECT_EQ(lines.line(lines.size() - 2), "error set prog dir " + missing.toStdString());
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST_F(ConsoleWindow, EnableTicksTheFiveSetUpControls) {
    create_windows(default_parameters());
    const std::vector<QWidget*> setup = {control<QPushButton>("cmd_start"), control<QPushButton>("cmd_kill"),
                                         control<QPushButton>("cmd_install"), control<QLineEdit>("edit_prog_dir"),
                                         control<QLineEdit>("edit_prog_name")};
    for (QWidget* control : setup) EXPECT_FALSE(control->isEnabled());
    // In Qt, setChecked does not emit clicked, so the handler is called by hand after the box
    // changes.
    control<QCheckBox>("chb_enable")->setChecked(true);
    console->chb_enableClick();
    for (QWidget* control : setup) EXPECT_TRUE(control->isEnabled());
    EXPECT_TRUE(control<QLineEdit>("edit_send_command")->isEnabled());
    EXPECT_TRUE(control<QPushButton>("cmd_send")->isEnabled());
    control<QCheckBox>("chb_enable")->setChecked(false);
    console->chb_enableClick();
    for (QWidget* control : setup) EXPECT_FALSE(control->isEnabled());
}

TEST_F(ConsoleWindow, SelectTakesDirectoryAndNameOfAnExistingFileOnly) {
    create_windows(default_parameters());
    // An answer that names no existing file must leave the edits as they were, so the name is
    // still engine afterwards.
    dialogs.open_answer = directory.filePath(QStringLiteral("missing-engine"));
    console->cmd_installClick();
    EXPECT_EQ(control<QLineEdit>("edit_prog_name")->text(), QStringLiteral("engine"));
    QDir(directory.path()).mkdir(QStringLiteral("engines"));
    const QString other = directory.filePath(QStringLiteral("engines/other"));
    // QFile::copy reports failure only through its result; without the assertion a failed copy
    // would look like a fault in the selection.
    ASSERT_TRUE(QFile::copy(QString::fromStdString(engine_path), other));
    dialogs.open_answer = other;
    console->cmd_installClick();
    // The chosen path is split at its last slash: engines/other gives the directory without a
    // trailing slash and the name other.
    EXPECT_EQ(control<QLineEdit>("edit_prog_dir")->text(), directory.filePath(QStringLiteral("engines")));
    EXPECT_EQ(control<QLineEdit>("edit_prog_name")->text(), QStringLiteral("other"));
    EXPECT_TRUE(dialogs.file_requests.back().executables_only);
}

TEST_F(ConsoleWindow, LayoutCaptionsHintsAndTabOrder) {
    create_windows(default_parameters());
    EXPECT_EQ(console->windowTitle(), QStringLiteral("Engine  input-output"));
    struct Row {
        QWidget* widget;
        QRect geometry;
        QString hint;
    };
    // Geometry is x, y, width and height inside the parent. An empty hint means that the control
    // must have no tooltip.
    const std::vector<Row> rows = {
        {control<QListView>("memo_engine_dialog"), {25, 9, 592, 285}, "Engine input-output"},
        {control<QCheckBox>("chb_enable"), {304, 312, 97, 17}, ""},
        {control<QLineEdit>("edit_prog_dir"), {25, 356, 435, 24}, "Click 'Select' button "},
        {control<QPushButton>("cmd_install"), {524, 336, 93, 31}, "Select new engine  executable"},
        {control<QPushButton>("cmd_start"), {524, 375, 93, 31}, "Before send command <quit>"},
        {control<QLineEdit>("edit_prog_name"), {25, 407, 435, 24}, "Click 'Select' button for change"},
        {control<QPushButton>("cmd_kill"), {524, 415, 93, 31}, "Send before command <quit>"},
        {control<QLineEdit>("edit_send_command"), {25, 479, 435, 24}, "Type command and press Enter"},
        {control<QPushButton>("cmd_send"), {528, 472, 89, 33}, ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.widget->geometry(), row.geometry) << row.widget->metaObject()->className();
        EXPECT_EQ(row.widget->toolTip(), row.hint);
    }
    EXPECT_EQ(control<QPushButton>("cmd_install")->text(), QStringLiteral("Select"));
    EXPECT_EQ(control<QLabel>("Label4")->text(), QStringLiteral("Programm dir"));
    EXPECT_EQ(control<QLabel>("Label2")->text(), QStringLiteral("Programm name"));
    EXPECT_EQ(control<QLabel>("Label3")->text(), QStringLiteral("Send command"));
    const std::vector<QWidget*> tab_order = {
        control<QLineEdit>("edit_send_command"),  control<QLineEdit>("edit_prog_name"),
        control<QListView>("memo_engine_dialog"), control<QPushButton>("cmd_start"),
        control<QPushButton>("cmd_kill"),         control<QLineEdit>("edit_prog_dir"),
        control<QPushButton>("cmd_install"),      control<QPushButton>("cmd_send"),
        control<QCheckBox>("chb_enable")};
    // The next control that Tab reaches, skipping parts that take no focus.
    auto next_tab_stop = [&](QWidget* from) {
        // The focus chain is a ring that also holds labels and inner widgets, so widgets outside
        // the list are passed over. Coming back to the start ends the search, and the returned
        // widget then fails the comparison.
        QWidget* next = from->nextInFocusChain();
        while (next != from && std::find(tab_order.begin(), tab_order.end(), next) == tab_order.end())
            next = next->nextInFocusChain();
        return next;
    };
    // Nine controls give eight neighbouring pairs; the step from the last one back to the first is
    // not checked.
    for (std::size_t i = 0; i + 1 < tab_order.size(); ++i)
        EXPECT_EQ(next_tab_stop(tab_order[i]), tab_order[i + 1]) << i;
}

TEST(TranscriptDisplay, EchoLineFeedDoesNotSplitTheLine) {
    EXPECT_EQ(TranscriptModel::display_text(">> help\n"), QStringLiteral(">> help"));
    // Moves pasted as one write are echoed with line feeds inside, and those must not reach a
    // one-line row either. What stands in their place is not fixed here.
    EXPECT_FALSE(TranscriptModel::display_text(">> e2e4\ne7e5\n").contains(QLatin1Char('\n')));
}

}  // namespace

namespace {

class ConsoleFlood : public WindowsFixture {};

// An engine that floods its output keeps the console answering: each tick
// takes one chunk, and every line arrives whole, in order.
TEST_F(ConsoleFlood, FloodArrivesWholeAndTheConsoleKeepsWorking) {
    create_windows(default_parameters());
    // An engine that floods before it has answered would be taken for yes.
    ASSERT_TRUE(let_engine_answer());
    const std::size_t before = transcript_size();
    app->session().send("flood 400000");
    // Growth alone is not enough: the newest line must belong to the flood and more than 400000 /
    // 20 = 20000 lines must have been added. The time limit is raised to allow for that.
    ASSERT_TRUE(wait_until(
        [&] {
            const Transcript& lines = transcript();
            return lines.size() > before && lines.line(lines.size() - 1).rfind("flood line", 0) == 0 &&
                   lines.size() - before > 400000 / 20;
        },
        20000));
    int previous = 0;
    for (std::size_t i = before; i < transcript().size(); ++i) {
        const std::string& line = transcript().line(i);
        // Skips lines from other sources, such as the echo of the flood command, which starts with
        // the sent prefix.
        if (line.rfind("flood line ", 0) != 0) continue;
        const int number = std::stoi(line.substr(11));
        ASSERT_EQ(number, previous + 1) << line;
        previous = number;
    }
    app->session().send("getboard");
    EXPECT_EQ(echoed_commands().back(), "getboard");
}

}  // namespace

namespace {

// Unnamed namespaces in one source file are the same namespace, so this test still uses the
// ConsoleWindow fixture declared above.
TEST_F(ConsoleWindow, RefusalsAndCommentsAreShownInTheirOwnColours) {
    create_windows(default_parameters());
    auto* view = control<QListView>("memo_engine_dialog");
    ASSERT_NE(view, nullptr);
    const QAbstractItemModel* model = view->model();
    engine_says("error (illegal move): e2e5");
    engine_says("# depth 3 score cp 5 nodes 1 pv e2e4");
    engine_says("Illegal move");
    // Each line fed in adds one row, so the refusal is at last - 2, the comment at last - 1 and
    // the status line at last.
    const int last = model->rowCount() - 1;
    const QVariant refusal = model->data(model->index(last - 2, 0), Qt::ForegroundRole);
    const QVariant comment = model->data(model->index(last - 1, 0), Qt::ForegroundRole);
    ASSERT_TRUE(refusal.isValid());
    ASSERT_TRUE(comment.isValid());
    EXPECT_NE(refusal, comment);
    // An invalid value means that the model sets no colour, so the view falls back to its normal
    // text colour.
    EXPECT_FALSE(model->data(model->index(last, 0), Qt::ForegroundRole).isValid()) << "a status line as any text";
}

}  // namespace
