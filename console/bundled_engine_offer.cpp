#include "console/bundled_engine_offer.h"

#include <QString>

#include "engine/engine_session.h"
#include "windows/user_dialogs.h"

bool user_takes_bundled_engine(QWidget* parent, const UserDialogs& dialogs, const EngineSession& session) {
    const std::optional<EngineLocation>& bundled = session.bundled_engine();
    if (!bundled || (bundled->folder == session.program_folder() && bundled->name == session.program_name()))
        return false;
    const QString path =
        QString::fromStdString(bundled->folder.empty() ? bundled->name : bundled->folder + "/" + bundled->name);
    return dialogs.ask(parent, QString(),
                       QStringLiteral("Start %1, the engine that comes with Marlivant, instead?\n%2")
                           .arg(QString::fromStdString(bundled->name), path));
}
