#include "board/game_file_dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "board/game_dialog_folder.h"
#include "settings/settings_path.h"

namespace game_file_dialogs {

namespace {

// The folder when it exists; empty otherwise.
std::string existing_folder(const QString& folder) {
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder.toStdString() : std::string();
}

// Whether the folder is where an installed Marlivant's programs lie, which
// holds no games even when the user may write it (an install into ~/.local).
bool installed_program_folder(const QFileInfo& folder) {
    const QString programs = QCoreApplication::applicationDirPath();
    return !programs.isEmpty() && folder.canonicalFilePath() == QFileInfo(programs).canonicalFilePath() &&
           !settings::is_build_folder(programs.toStdString());
}

}  // namespace

QString initial_directory(const QString& engine_folder, const QString& last_folder) {
    GameDialogFolders folders;
    folders.engine_folder = engine_folder.toStdString();
    const QFileInfo engine(engine_folder);
    folders.engine_folder_writable = engine.isDir() && engine.isWritable() && !installed_program_folder(engine);
    folders.last_folder = existing_folder(last_folder);
    folders.documents = existing_folder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    folders.home = QDir::homePath().toStdString();
    return QString::fromStdString(choose_game_dialog_folder(folders));
}

QString folder_of(const QString& game_path) { return QFileInfo(game_path).absolutePath(); }

}  // namespace game_file_dialogs
