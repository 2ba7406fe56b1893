#pragma once

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/marlivant_app.h"
#include "board/Unit1.h"
#include "console/frm_engine_u.h"
#include "windows/AboutBox_u.h"
#include "windows/frm_readme_u.h"
#include "windows/user_dialogs.h"

class QAction;

// What the windows asked of the user, and the answers the test gives.
struct RecordedDialogs {
    struct Message {
        QString caption;
        QString text;
    };
    std::vector<Message> messages;
    std::vector<Message> questions;
    bool answer_yes = false;
    std::vector<QString> errors;
    std::vector<UserDialogs::FileRequest> file_requests;
    std::optional<QString> open_answer;
    std::optional<QString> save_answer;
    std::vector<QString> opened_urls;
    bool browser_present = true;
    std::vector<int> sleeps;
    std::function<void()> during_sleep;
    std::vector<EloRequest> elo_requests;
    std::optional<int> elo_answer;

    [[nodiscard]] UserDialogs make();
};

// The program's windows and engine session wired together as at start-up,
// with the scripted engine (copied into a directory of the test's own) as
// the engine and the settings file in that directory.
class WindowsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the run as the program does; the board's timer is stopped so
    // that tests drive its ticks.
    void create_windows(std::vector<std::string> parameters = {}, std::string open_file = {});
    // Ends the run: the windows go, last created first.
    void destroy_windows();
    [[nodiscard]] std::vector<std::string> default_parameters() const;
    // The scripted engine also as "tornval" (or another name) beside the
    // board: the engine that comes with it.
    void install_bundled_engine(const QString& name = QStringLiteral("tornval"));

    // A window's child by its name: a menu item, a control.
    template <typename Child>
    static Child* child(const QObject* window, const char* name) {
        Child* found = window->findChild<Child*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    [[nodiscard]] QAction* item(const char* name) const;
    template <typename Control = QWidget>
    [[nodiscard]] Control* control(const char* name) const {
        return child<Control>(console, name);
    }

    // The lines the engine received, in order, without their time stamps.
    [[nodiscard]] std::vector<std::string> engine_received() const;
    // Asks the engine for the board and waits until it has so answered as an
    // engine: only then is it the engine that the settings keep.
    bool let_engine_answer(int timeout_ms = 5000);
    // Waits (handling events) until the engine has received at least count lines.
    bool wait_for_engine_lines(std::size_t count, int timeout_ms = 5000);
    // The commands echoed into the transcript from index first on.
    [[nodiscard]] std::vector<std::string> echoed_commands(std::size_t first = 0) const;
    // Handles events until the predicate holds or the time runs out.
    static bool wait_until(const std::function<bool()>& predicate, int timeout_ms = 5000);
    // Appends engine output to the transcript as if the engine had written it.
    void engine_says(const std::string& line);
    // The same, and tells the session's listeners as a reading of the
    // engine's output does.
    void engine_writes(const std::string& line);
    [[nodiscard]] Transcript& transcript() const { return app->session().transcript(); }
    [[nodiscard]] std::size_t transcript_size() const { return transcript().size(); }

    QTemporaryDir directory;
    std::string engine_path;
    std::string log_path;
    std::string settings_path;
    RecordedDialogs dialogs;
    UserDialogs user_dialogs;
    std::unique_ptr<MarlivantApp> app;
    TForm1* board = nullptr;
    Tfrm_engine* console = nullptr;
    TAboutBox* about = nullptr;
    Tfrm_readme* readme = nullptr;
};
