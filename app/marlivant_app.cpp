#include "app/marlivant_app.h"

#include <QApplication>

#include "app/engine_change.h"
#include "board/Unit1.h"
#include "board/analysis_window.h"
#include "board/saved_game_type.h"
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

namespace {

// How long the engine is given to save its game at the end of the run.
constexpr int ENGINE_SAVE_WAIT_MS = 5000;

}  // namespace

MarlivantApp::MarlivantApp(Options options, const UserDialogs& dialogs)
    : options_(std::move(options)), dialogs_(dialogs) {
    settings::Settings stored = settings::load(options_.settings_path);
    const std::vector<std::string>& parameters = options_.parameters;
    const EngineLocation bundled{options_.executable_dir, std::string(settings::DEFAULT_ENGINE_NAME)};
    // A game to open is played by tornval unless an engine is given: by
    // tornval-checkers and with the checkers pieces when it is a checkers
    // game. The stored engine and its game type stay for the next run.
    const bool bundled_for_game = !options_.open_file.empty() && parameters.empty();
    EngineLocation game_engine = bundled;
    if (bundled_for_game) {
        stored_game_type_ = stored.game_type;
        stored.game_type = saved_file_game_type(options_.open_file);
        if (stored.game_type != settings::DEFAULT_GAME_TYPE) game_engine.name = settings::CHECKERS_ENGINE_NAME;
    }
    // The engine: parameter 1 split into folder and name, else the stored
    // one, else tornval beside marlivant.
    if (!parameters.empty()) {
        session_.set_program_folder(paths::folder_of(parameters[0]));
        session_.set_program_name(paths::name_of(parameters[0]));
    } else if (bundled_for_game) {
        session_.set_program_folder(game_engine.folder);
        session_.set_program_name(game_engine.name);
    } else {
        session_.set_program_folder(stored.prog_dir.value_or(options_.executable_dir));
        session_.set_program_name(stored.prog_name.value_or(std::string(settings::DEFAULT_ENGINE_NAME)));
    }
    session_.set_bundled_engine(bundled);
    engine_choice_.emplace(stored_engine(stored, options_.executable_dir), bundled, !bundled_for_game);
    QObject::connect(&session_, &EngineSession::start_tried,
                     [this](const QString& folder, const QString& name, bool worked) {
                         engine_choice_->started({folder.toStdString(), name.toStdString()}, worked);
                     });
    // Kept only once it has answered as an engine.
    QObject::connect(&session_, &EngineSession::engine_answered, [this](const QString& folder, const QString& name) {
        engine_choice_->answered({folder.toStdString(), name.toStdString()});
    });
    QObject::connect(&session_, &EngineSession::not_an_engine, [this](const QString& folder, const QString& name) {
        engine_choice_->refused({folder.toStdString(), name.toStdString()});
    });
    // A UCI engine plays through tornval's bridge, tornval beside marlivant.
    session_.set_bridge_program(options_.executable_dir + "/" + std::string(settings::DEFAULT_ENGINE_NAME));
    // Parameter 2 chooses the game type over the stored one.
    if (parameters.size() >= 2) stored.game_type = parameters[1];
    const std::string title_engine_path = !parameters.empty() ? parameters[0]
                                          : bundled_for_game  ? game_engine.folder + "/" + game_engine.name
                                                              : settings::title_engine_path(stored);

    QApplication::setWindowIcon(program_icon());
    board_ = std::make_unique<TForm1>(session_, dialogs_, stored, title_engine_path);
    console_ = std::make_unique<Tfrm_engine>(session_, dialogs_, stored.console);
    // Started once the console exists, so that it shows what the start and
    // the handshake did, and before any window is shown.
    start_session();
    about_ = std::make_unique<TAboutBox>(dialogs_, QString::fromStdString(options_.executable_dir));
    readme_ =
        std::make_unique<Tfrm_readme>(dialogs_, documentation_folders(QString::fromStdString(options_.executable_dir)));
    engine_change_ = new EngineChange(session_, dialogs_, *console_, *board_);
    give_board_its_companions();
    QObject::connect(board_.get(), &TForm1::settings_save_requested, board_.get(), [this] { (void)save_settings(); });
    QObject::connect(board_.get(), &TForm1::shutdown_requested, board_.get(), [this] { shut_down(); });
    board_->set_forms_ready(true);
    analysis_settings_ = stored;
    // Its tables take more of the start than anything else not shown: they
    // are built as the event loop starts, once the board window is up. A
    // posted call comes before any timer of that first pass, so the
    // window reads every line the session's readings bring.
    QMetaObject::invokeMethod(
        board_.get(), [this] { (void)analysis(); }, Qt::QueuedConnection);
    if (!options_.open_file.empty()) board_->open_after_startup(QString::fromStdString(options_.open_file));
}

MarlivantApp::~MarlivantApp() { close_windows(); }

AnalysisWindow& MarlivantApp::analysis() {
    if (!analysis_) {
        analysis_ = std::make_unique<AnalysisWindow>(session_);
        give_board_its_companions();
        analysis_->apply_settings(analysis_settings_);
    }
    return *analysis_;
}

void MarlivantApp::give_board_its_companions() {
    board_->set_companions(
        {console_.get(), about_.get(), readme_.get(), analysis_.get(), [this] { engine_change_->choose(); }});
}

void MarlivantApp::shut_down() {
    if (shut_down_) return;
    shut_down_ = true;
    // A refused write has been reported; the shutdown goes on.
    (void)save_settings();
    (void)session_.send(protocol::save_command(protocol::LAST_GAME_FILE));
    board_->show_title_and_status(QStringLiteral("Please wait!"));
    // The engine writes its saved game meanwhile.
    dialogs_.sleep(ENGINE_SAVE_WAIT_MS);
    QCoreApplication::quit();
}

void MarlivantApp::start_session() {
    session_.reset();
    // A failed start is told to the user over the console, as its Start button does.
    console::start_engine(session_, dialogs_, console_.get());
    // The bundled engine may have been taken instead of the one that failed.
    console_->show_program();
    (void)session_.send(protocol::HANDSHAKE);
}

void MarlivantApp::end_session() { (void)session_.send(protocol::QUIT); }

std::optional<EngineLocation> MarlivantApp::stored_engine(const settings::Settings& stored,
                                                          const std::string& executable_dir) {
    if (!stored.prog_dir && !stored.prog_name) return std::nullopt;
    return EngineLocation{stored.prog_dir.value_or(executable_dir),
                          stored.prog_name.value_or(std::string(settings::DEFAULT_ENGINE_NAME))};
}

void MarlivantApp::close_windows() {
    if (board_) board_->set_forms_ready(false);
    analysis_.reset();
    readme_.reset();
    about_.reset();
    if (console_) end_session();
    console_.reset();
    board_.reset();
}

bool MarlivantApp::save_settings() {
    settings::Settings value;
    board_->gather_settings(value);
    analysis().gather_settings(value);
    if (console_) console_->gather_settings(value);
    // Only an engine that has started is kept, so that one which cannot
    // be started never locks the next runs out.
    const EngineLocation kept = engine_choice_->to_keep();
    value.prog_dir = kept.folder;
    value.prog_name = kept.name;
    // The game type chosen for an opened game goes with the engine that
    // played it; while no engine of the user's has started, the stored one stays.
    if (stored_game_type_ && !engine_choice_->user_engine_started()) value.game_type = *stored_game_type_;
    std::string reason;
    if (settings::save(options_.settings_path, value, &reason)) return true;
    dialogs_.error(board_.get(),
                   QStringLiteral("Unable to write to %1").arg(QString::fromStdString(options_.settings_path)) +
                       (reason.empty() ? QString() : QStringLiteral("\n") + QString::fromStdString(reason)));
    return false;
}
