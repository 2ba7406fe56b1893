#include "board/game_file_dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "board/game_dialog_folder.h"

namespace game_file_dialogs {

namespace {

// The folder when it exists; empty otherwise.
std::string existing_folder(const QString& folder) {
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder.toStdString() : std::string();
}

}  // namespace

QString initial_directory(const QString& engine_folder, const QString& last_folder) {
    GameDialogFolders folders;
    folders.engine_folder = engine_folder.toStdString();
    const QFileInfo engine(engine_folder);
    folders.engine_folder_writable = engine.isDir() && engine.isWritable();
    folders.last_folder = existing_folder(last_folder);
    folders.documents = existing_folder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    folders.home = QDir::homePath().toStdString();
    return QString::fromStdString(choose_game_dialog_folder(folders));
}

QString folder_of(const QString& game_path) { return QFileInfo(game_path).absolutePath(); }

}  // namespace game_file_dialogs
