#include "console/engine_start.h"

#include <QString>
#include <string>

#include "console/bundled_engine_offer.h"
#include "engine/engine_session.h"
#include "windows/user_dialogs.h"

namespace console {

void start_engine(EngineSession& session, const UserDialogs& dialogs, QWidget* parent) {
    // How to get out of a failed start, added to both messages.
    const QString way_out = QStringLiteral(
        "To choose another engine: Game > Debug, tick Enable, press Select and choose the engine's program, "
        "then press Start.");
    bool folder_reported = false;
    const bool started = session.start([&](const std::string& reason) {
        folder_reported = true;
        dialogs.message(
            parent, QString(),
            QStringLiteral("Set dir error!\nFolder: %1\nReason: %2\n%3")
                .arg(QString::fromStdString(session.program_folder()), QString::fromStdString(reason), way_out));
    });
    if (!started && !folder_reported)
        dialogs.message(parent, QString(),
                        QStringLiteral("The engine cannot be started.\nProgram: %1\nReason: %2\n%3")
                            .arg(QString::fromStdString(session.tried_path()),
                                 QString::fromStdString(session.start_error()), way_out));
    // A way back to the engine that comes with the board.
    if (!session.running() && user_takes_bundled_engine(parent, dialogs, session)) {
        session.set_program_folder(session.bundled_engine()->folder);
        session.set_program_name(session.bundled_engine()->name);
        start_engine(session, dialogs, parent);
    }
}

}  // namespace console
