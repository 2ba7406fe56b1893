/*
 * Gives the GUI tests a complete application in a temporary folder, with a copy of the scripted
 * engine, a settings path and dialogs that record their calls. SetUp prepares the paths,
 * create_windows builds the application from them, and TearDown destroys it. Engine output comes
 * from the real process or is handed in by engine_writes or engine_says, and the commands can be
 * read back from the engine's log or from the echoes in the transcript.
 */
#include "gui_fixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <fstream>

// The functions capture this, so the recorder has to stay in place for as long as the result is
// used. Answers are read at the moment of the call, so a test can change them between two clicks.
UserDialogs RecordedDialogs::make() {
    UserDialogs result;
    result.message = [this](QWidget*, const QString& caption, const QString& text) {
        messages.push_back({caption, text});
    };
    result.ask = [this](QWidget*, const QString& caption, const QString& text) {
        questions.push_back({caption, text});
        return answer_yes;
    };
    result.error = [this](QWidget*, const QString& text) { errors.push_back(text); };
    result.open_file = [this](QWidget*, const UserDialogs::FileRequest& request) {
        file_requests.push_back(request);
        return open_answer;
    };
    result.save_file = [this](QWidget*, const UserDialogs::FileRequest& request) {
        file_requests.push_back(request);
        return save_answer;
    };
    result.choose_elo = [this](QWidget*, const EloRequest& request) {
        elo_requests.push_back(request);
        return elo_answer;
    };
    result.open_url = [this](const QString& url) {
        opened_urls.push_back(url);
        return browser_present;
    };
    result.sleep = [this](int milliseconds) {
        sleeps.push_back(milliseconds);
        // No time passes here; a test can use the hook to act as if something happened during the
        // pause.
        if (during_sleep) during_sleep();
    };
    return result;
}

void WindowsFixture::SetUp() {
    ASSERT_TRUE(directory.isValid());
    engine_path = directory.filePath(QStringLiteral("engine")).toStdString();
    ASSERT_TRUE(QFile::copy(QStringLiteral(SCRIPTED_ENGINE), QString::fromStdString(engine_path)));
    // Set explicitly, so the copy can be run whatever permissions the source file had.
    QFile::setPermissions(QString::fromStdString(engine_path), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    log_path = directory.filePath(QStringLiteral("engine.log")).toStdString();
    // A child inherits the environment as it is when it starts, so this has to be set before any
    // engine is started.
    qputenv("SCRIPTED_ENGINE_LOG", QByteArray::fromStdString(log_path));
    user_dialogs = dialogs.make();
    settings_path = directory.filePath(QStringLiteral("marlivant.INI")).toStdString();
}

void WindowsFixture::TearDown() {
    destroy_windows();
    qunsetenv("SCRIPTED_ENGINE_LOG");
}

std::vector<std::string> WindowsFixture::default_parameters() const { return {engine_path}; }

// QFile::copy doesn't overwrite, so a name can be installed only once per test.
void WindowsFixture::install_bundled_engine(const QString& name) {
    const QString tornval = directory.filePath(name);
    ASSERT_TRUE(QFile::copy(QString::fromStdString(engine_path), tornval));
    QFile::setPermissions(tornval, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void WindowsFixture::create_windows(std::vector<std::string> parameters, std::string open_file) {
    MarlivantApp::Options options;
    options.parameters = std::move(parameters);
    options.open_file = std::move(open_file);
    options.settings_path = settings_path;
    // The same folder in which install_bundled_engine puts its copies.
    options.executable_dir = directory.path().toStdString();
    // The new application is built before the assignment frees an old one, so call
    // destroy_windows() first when windows already exist.
    app = std::make_unique<MarlivantApp>(std::move(options), user_dialogs);
    board = &app->board();
    console = &app->console();
    about = &app->about();
    readme = &app->readme();
    // From here on the board's timer work is done by hand, unless a test turns polling on.
    board->set_polling(false);
}

// The raw pointers refer to windows inside app, so they are cleared before it goes. A second call
// finds everything empty and does nothing, which lets TearDown follow a test that has already
// called it.
void WindowsFixture::destroy_windows() {
    board = nullptr;
    console = nullptr;
    about = nullptr;
    readme = nullptr;
    app.reset();
}

QAction* WindowsFixture::item(const char* name) const { return child<QAction>(board, name); }

std::vector<std::string> WindowsFixture::engine_received() const {
    std::vector<std::string> lines;
    std::ifstream in(log_path);
    std::string line;
    while (std::getline(in, line)) {
        // Notes such as "#cwd\t/some/folder" are not commands and are skipped. From other lines
        // all up to the first tab is cut, so "x\tgo" gives "go". A log that doesn't exist yet
        // gives an empty list.
        if (line.rfind('#', 0) == 0) continue;
        const std::size_t tab = line.find('\t');
        lines.push_back(tab == std::string::npos ? line : line.substr(tab + 1));
    }
    return lines;
}

bool WindowsFixture::let_engine_answer(int timeout_ms) {
    (void)app->session().send("getboard");
    // The session counts a program as an engine after it has answered, so something has to be sent
    // first; this only waits for that answer.
    return wait_until([&] { return app->session().answered_as_engine(); }, timeout_ms);
}

bool WindowsFixture::wait_for_engine_lines(std::size_t count, int timeout_ms) {
    return wait_until([&] { return engine_received().size() >= count; }, timeout_ms);
}

// Pass an earlier transcript size as first to get just the commands sent since then. The line ">>
// getboard\n" gives "getboard": the three characters in front and one newline at the end are
// removed.
std::vector<std::string> WindowsFixture::echoed_commands(std::size_t first) const {
    std::vector<std::string> commands;
    const Transcript& lines = transcript();
    for (std::size_t i = first; i < lines.size(); ++i) {
        const std::string& line = lines.line(i);
        if (line.rfind(">> ", 0) != 0) continue;
        std::string command = line.substr(3);
        if (!command.empty() && command.back() == '\n') command.pop_back();
        commands.push_back(command);
    }
    return commands;
}

bool WindowsFixture::wait_until(const std::function<bool()>& predicate, int timeout_ms) {
    QElapsedTimer clock;
    clock.start();
    while (!predicate()) {
        // Checked only after the predicate has failed, so a condition that already holds succeeds
        // even with a time limit of 0. The clock measures real time, including what the event loop
        // spends on other work.
        if (clock.elapsed() > timeout_ms) return false;
        QTest::qWait(10);
    }
    return true;
}

// Goes straight into the transcript, past the session, whereas engine_writes hands the line to the
// session as engine output.
void WindowsFixture::engine_says(const std::string& line) { transcript().append(line); }

void WindowsFixture::engine_writes(const std::string& line) { app->session().add_engine_lines({line}); }
