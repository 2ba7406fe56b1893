#include "board/game_dialog_folder.h"

std::string choose_game_dialog_folder(const GameDialogFolders& folders) {
    if (folders.engine_folder_writable) return folders.engine_folder;
    if (!folders.last_folder.empty()) return folders.last_folder;
    if (!folders.documents.empty()) return folders.documents;
    return folders.home;
}
