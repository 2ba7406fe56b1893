#include "app/engine_change.h"

#include <QFileInfo>
#include <QTimer>
#include <optional>

#include "board/Unit1.h"
#include "common/paths.h"
#include "console/bundled_engine_offer.h"
#include "console/engine_start.h"
#include "console/frm_engine_u.h"
#include "engine/engine_session.h"
#include "engine/protocol.h"
#include "windows/user_dialogs.h"

namespace {

const QString CAPTION = QStringLiteral("Change engine");

QString to_qt(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

EngineChange::EngineChange(EngineSession& session, const UserDialogs& dialogs, Tfrm_engine& console, TForm1& board)
    : QObject(&board),
      session_(session),
      dialogs_(dialogs),
      console_(console),
      board_(board),
      steps_(new QTimer(this)) {
    steps_->setInterval(STEP_MS);
    connect(steps_, &QTimer::timeout, this, [this] { step(); });
    // The running engine's answer to the save: a refusal, or the moves or
    // the board asked for after it. Of the two replies asked for, one always
    // shows: the transcript drops only a line equal to the last it appended.
    connect(&session_, &EngineSession::lines_arrived, this, [this](std::size_t first, std::size_t count) {
        const Transcript& lines = session_.transcript();
        for (std::size_t i = first; i < first + count && i < lines.size() && phase_ == Phase::SAVING; ++i) {
            const std::string& line = lines.line(i);
            if (protocol::is_moves_reply(line) || protocol::is_position_line(line)) {
                saved();
            } else if (!line.starts_with('#') && line.find("error") != std::string::npos) {
                enter(Phase::IDLE);
                const QString text = QStringLiteral(
                                         "The engine was not changed: the game could not be saved.\n"
                                         "The engine answered: %1")
                                         .arg(to_qt(line));
                QTimer::singleShot(0, this, [this, text] { dialogs_.message(&board_, CAPTION, text); });
            }
        }
    });
    connect(&session_, &EngineSession::command_sent, this, [this](const QString& text, bool written) {
        // The save could not reach the engine: it has ended, and there is nothing to save or quit.
        if (phase_ == Phase::SAVING && !written &&
            text.toStdString() == protocol::save_command(protocol::LAST_GAME_FILE)) {
            enter(Phase::QUITTING);
            // Taken on the next step, once the session has finished this send.
        }
    });
    connect(&session_, &EngineSession::engine_answered, this, [this] {
        if (phase_ == Phase::ANSWERING) enter(Phase::IDLE);
    });
    connect(&session_, &EngineSession::not_an_engine, this, [this] {
        const QString answer = session_.transcript().size() > 0
                                   ? to_qt(session_.transcript().line(session_.transcript().size() - 1))
                                   : QString();
        if (phase_ == Phase::ANSWERING) {
            enter(Phase::IDLE);
            // Told once the session has finished its reading.
            QTimer::singleShot(0, this, [this, answer] {
                give_way(QStringLiteral("%1 is not an engine.\n%2").arg(display_path(chosen_), answer));
            });
        } else if (phase_ == Phase::IDLE) {
            QTimer::singleShot(0, this, [this, answer] { offer_bundled_engine(answer); });
        }
    });
}

QString EngineChange::display_path(const EngineLocation& engine) const {
    return to_qt(engine.folder.empty() ? engine.name : engine.folder + "/" + engine.name);
}

void EngineChange::enter(Phase phase) {
    phase_ = phase;
    phase_time_.start();
    if (phase == Phase::IDLE) {
        steps_->stop();
    } else {
        steps_->start();
    }
}

void EngineChange::choose() {
    if (busy()) return;
    UserDialogs::FileRequest request;
    request.title = QStringLiteral("Change engine");
    request.filter = QStringLiteral("chess engine (*)");
    request.executables_only = true;
    // The engine's folder, where its neighbours usually are.
    request.initial_directory = to_qt(session_.program_folder());
    const std::optional<QString> chosen = dialogs_.open_file(&board_, request);
    if (!chosen) return;
    const QFileInfo file(*chosen);
    if (!file.exists() || file.isDir()) return;
    change_to(file.absoluteFilePath());
}

void EngineChange::change_to(const QString& path) {
    if (busy()) return;
    const std::string chosen = path.toStdString();
    previous_ = {session_.program_folder(), session_.program_name()};
    chosen_ = {paths::folder_of(chosen), paths::name_of(chosen)};
    if (!session_.running()) {
        start_chosen();
        return;
    }
    // As at close: the engine saves the game; its answer to what is asked
    // after the save shows that the engine has done it.
    enter(Phase::SAVING);
    (void)session_.send(protocol::save_command(protocol::LAST_GAME_FILE));
    if (phase_ != Phase::SAVING) return;
    (void)session_.send(protocol::GETMOVES);
    (void)session_.send(protocol::GETBOARD);
}

void EngineChange::step() {
    const qint64 elapsed = phase_time_.elapsed();
    switch (phase_) {
    case Phase::IDLE: return;
    case Phase::SAVING:
        if (!session_.running())
            start_chosen();
        else if (elapsed >= SAVE_WAIT_MS)
            saved();
        return;
    case Phase::QUITTING:
        if (!session_.running()) {
            start_chosen();
        } else if (elapsed >= QUIT_WAIT_MS) {
            // An engine that does not quit is ended, so that the next can start.
            session_.kill();
            start_chosen();
        }
        return;
    case Phase::ANSWERING:
        if (session_.answered_as_engine()) {
            enter(Phase::IDLE);
        } else if (!session_.running()) {
            enter(Phase::IDLE);
            const Transcript& lines = session_.transcript();
            const QString last = lines.size() > 0 ? to_qt(lines.line(lines.size() - 1)) : QString();
            give_way(QStringLiteral("%1 ended without answering as an engine.\n%2").arg(display_path(chosen_), last));
        } else if (elapsed >= ANSWER_WAIT_MS) {
            enter(Phase::IDLE);
            give_way(QStringLiteral("%1 did not answer as an engine within %2 seconds.")
                         .arg(display_path(chosen_))
                         .arg(ANSWER_WAIT_MS / 1000));
        }
        return;
    }
}

void EngineChange::saved() {
    enter(Phase::QUITTING);
    (void)session_.send(protocol::QUIT);
}

void EngineChange::start_chosen() {
    enter(Phase::ANSWERING);
    session_.set_program_folder(chosen_.folder);
    session_.set_program_name(chosen_.name);
    console_.show_program();
    std::string folder_problem;
    const bool started = session_.start([&](const std::string& reason) { folder_problem = reason; });
    if (!started || !folder_problem.empty()) {
        enter(Phase::IDLE);
        const QString reason = to_qt(folder_problem.empty() ? session_.start_error() : folder_problem);
        give_way(QStringLiteral("%1 cannot be started: %2").arg(display_path(chosen_), reason));
        return;
    }
    (void)session_.send(protocol::HANDSHAKE);
    board_.send_startup_exchange();
}

void EngineChange::give_way(const QString& why) {
    if (session_.running()) session_.kill();
    session_.set_program_folder(previous_.folder);
    session_.set_program_name(previous_.name);
    console_.show_program();
    dialogs_.message(
        &board_, CAPTION,
        QStringLiteral("%1\n%2 is started again with the game.").arg(why, to_qt(paths::name_of(previous_.name))));
    start_with_game();
}

void EngineChange::start_with_game() {
    // A failed start is told as the console's Start tells it, with the offer of the bundled engine.
    console::start_engine(session_, dialogs_, &board_);
    console_.show_program();
    if (!session_.running()) return;
    (void)session_.send(protocol::HANDSHAKE);
    board_.send_startup_exchange();
}

void EngineChange::offer_bundled_engine(const QString& answer) {
    if (busy()) return;
    dialogs_.message(&board_, QString(),
                     QStringLiteral("%1 is not an engine.\n%2")
                         .arg(display_path({session_.program_folder(), session_.program_name()}), answer));
    if (!user_takes_bundled_engine(&board_, dialogs_, session_)) return;
    session_.set_program_folder(session_.bundled_engine()->folder);
    session_.set_program_name(session_.bundled_engine()->name);
    start_with_game();
}
