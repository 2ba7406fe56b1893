#pragma once

#include <string>
#include <vector>

namespace tornval {

// The files a save or load of path tries, in order. An absolute path is
// itself alone. A relative path is tried in the current folder (the engine's
// folder when Marlivant starts it) and in tornval's data folder, the folder a
// save may write coming first: a save writes the first place it can, and a
// load reads the first place that holds the file, so the game loaded is the
// one saved last. The current folder may be written when it takes new files
// and is not the program folder of an installed tornval: installed in a
// folder the user can write (~/.local/bin), tornval still keeps its games
// out of it.
[[nodiscard]] std::vector<std::string> saved_game_places(const std::string& path);

// The same for given facts: whether a save may write the current folder,
// and tornval's data folder (empty when there is none).
[[nodiscard]] std::vector<std::string> saved_game_places(const std::string& path, bool current_folder_usable,
                                                         const std::string& data_folder);

// Whether folder holds the programs of a build, not of an installation: a
// build writes its marker file beside its programs, and installing never
// copies it.
[[nodiscard]] bool is_build_folder(const std::string& folder);

// $XDG_DATA_HOME/tornval, else $HOME/.local/share/tornval (either variable
// counting only when it holds an absolute path), else the account's home
// folder's; empty when no home is known.
[[nodiscard]] std::string tornval_data_folder();

// Creates the missing folders above file, each readable by its owner only;
// false and an error text when one cannot be made.
[[nodiscard]] bool make_parent_folders(const std::string& file, std::string& error);

}  // namespace tornval
