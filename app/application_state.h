#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;
class TForm1;
class Tfrm_engine;
class TAboutBox;
class Tfrm_readme;

// The modal boxes and file dialogs the windows show. The program uses the
// real ones; tests put in their own so that no handler blocks on a dialog.
struct UserDialogs {
    // A modal box with an OK button.
    std::function<void(QWidget* parent, const QString& caption, const QString& text)> message;
    // The platform's error box for a failed file operation.
    std::function<void(QWidget* parent, const QString& text)> error;
    struct FileRequest {
        QString title;
        QString filter;             // "description (pattern)"
        QString initial_directory;  // empty: leave the dialog's own
        bool executables_only = false;
    };
    // The chosen path, or nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent, const FileRequest& request)> open_file;
    std::function<std::optional<QString>(QWidget* parent, const FileRequest& request)> save_file;
    // Opens a document in the desktop's default browser.
    std::function<void(const QString& url)> open_url;
    // Blocks the user-interface thread (the shutdown wait, Copy moves).
    std::function<void(int milliseconds)> sleep;

    [[nodiscard]] static UserDialogs real();
};

// Makes the pictures built into the program available; safe to call again.
void load_built_in_resources();

// State that outlives a handler and is shared by the four windows: the
// run's command line and settings file, the shared option values, the
// start-up gate and the windows themselves.
struct AppContext {
    bool forms_ready = false;
    std::string game_type = "chess";
    std::string last_game_file = "lastgame.mvg";
    std::vector<std::string> parameters;  // command-line parameters after the program name
    std::string settings_path;            // the settings file
    std::string executable_dir;           // where marlivant (and tornval beside it) lives
    std::string application_title = "Marlivant";
    UserDialogs dialogs = UserDialogs::real();

    TForm1* board = nullptr;
    Tfrm_engine* console = nullptr;
    TAboutBox* about = nullptr;
    Tfrm_readme* readme = nullptr;

    void set_application_title(const std::string& title);
};
