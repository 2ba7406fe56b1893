#pragma once

#include <QString>

// What Save game as and Load game as show: the kinds of game file, and the
// folder they open in.
namespace game_file_dialogs {

// Marlivant's own saved games and the PGN and PDN files engines write, then
// every file.
inline const QString FILTER = QStringLiteral("Games (*.mvg *.pgn *.pdn);;All files (*)");

// The folder to open in: engine_folder while it can be written, else the
// folder last used (when it still exists), the documents folder, or home.
[[nodiscard]] QString initial_directory(const QString& engine_folder, const QString& last_folder);

// The folder that holds the chosen game, to remember as the last used.
[[nodiscard]] QString folder_of(const QString& game_path);

}  // namespace game_file_dialogs
