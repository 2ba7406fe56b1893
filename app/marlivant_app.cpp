#include "app/marlivant_app.h"

#include <QApplication>

#include "board/Unit1.h"
#include "common/paths.h"
#include "console/engine_start.h"
#include "console/frm_engine_u.h"
#include "engine/protocol.h"
#include "settings/settings.h"
#include "windows/AboutBox_u.h"
#include "windows/built_in_resources.h"
#include "windows/documentation.h"
#include "windows/frm_readme_u.h"
#include "windows/user_dialogs.h"

MarlivantApp::MarlivantApp(Options options, const UserDialogs& dialogs)
    : options_(std::move(options)), dialogs_(dialogs) {
    settings::Settings stored = settings::load(options_.settings_path);
    const std::vector<std::string>& parameters = options_.parameters;
    // The engine: parameter 1 split into folder and name, else the stored
    // one, else tornval beside marlivant.
    if (!parameters.empty()) {
        session_.set_program_folder(paths::folder_of(parameters[0]));
        session_.set_program_name(paths::name_of(parameters[0]));
    } else {
        session_.set_program_folder(stored.prog_dir.value_or(options_.executable_dir));
        session_.set_program_name(stored.prog_name.value_or(std::string(settings::DEFAULT_ENGINE_NAME)));
    }
    // A UCI engine plays through tornval's bridge, tornval beside marlivant.
    session_.set_bridge_program(options_.executable_dir + "/" + std::string(settings::DEFAULT_ENGINE_NAME));
    // Parameter 2 chooses the game type over the stored one.
    if (parameters.size() >= 2) stored.game_type = parameters[1];
    const std::string title_engine_path = parameters.empty() ? settings::title_engine_path(stored) : parameters[0];

    QApplication::setWindowIcon(program_icon());
    board_ = std::make_unique<TForm1>(session_, dialogs_, stored, title_engine_path);
    console_ = std::make_unique<Tfrm_engine>(session_, dialogs_, stored.console);
    // Started once the console exists, so that it shows what the start and
    // the handshake did, and before any window is shown.
    start_session();
    about_ = std::make_unique<TAboutBox>(dialogs_, QString::fromStdString(options_.executable_dir));
    readme_ =
        std::make_unique<Tfrm_readme>(dialogs_, documentation_folders(QString::fromStdString(options_.executable_dir)));
    board_->set_companions({console_.get(), about_.get(), readme_.get(), [this] { return save_settings(); }});
    board_->set_forms_ready(true);
}

MarlivantApp::~MarlivantApp() { close_windows(); }

void MarlivantApp::start_session() {
    session_.reset();
    // A failed start is told to the user over the console, as its Start button does.
    console::start_engine(session_, dialogs_, console_.get());
    (void)session_.send(protocol::HANDSHAKE);
}

void MarlivantApp::end_session() { (void)session_.send(protocol::QUIT); }

void MarlivantApp::close_windows() {
    if (board_) board_->set_forms_ready(false);
    readme_.reset();
    about_.reset();
    if (console_) end_session();
    console_.reset();
    board_.reset();
}

bool MarlivantApp::save_settings() {
    settings::Settings value;
    board_->gather_settings(value);
    if (console_) {
        console_->gather_settings(value);
        // The engine, as the console's edits show it.
        value.prog_dir = session_.program_folder();
        value.prog_name = session_.program_name();
    }
    std::string reason;
    if (settings::save(options_.settings_path, value, &reason)) return true;
    dialogs_.error(board_.get(),
                   QStringLiteral("Unable to write to %1").arg(QString::fromStdString(options_.settings_path)) +
                       (reason.empty() ? QString() : QStringLiteral("\n") + QString::fromStdString(reason)));
    return false;
}
