#pragma once

#include <string>

// The folder in which Save game as and Load game as open. The engine's own
// folder (a build, an engine of the user's own) while it can be written and
// is not where an installed Marlivant's programs lie; else the folder the
// user last chose a game in, else the documents folder, else home.
struct GameDialogFolders {
    std::string engine_folder;  // the engine's folder, or the current one when it has none
    bool engine_folder_writable = false;
    std::string last_folder;  // the folder of the game last saved or opened; empty when none or gone
    std::string documents;    // the user's documents folder; empty when none
    std::string home;
};

[[nodiscard]] std::string choose_game_dialog_folder(const GameDialogFolders& folders);
