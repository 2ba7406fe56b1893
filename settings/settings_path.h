#pragma once

#include <string>

namespace settings {

// The executable's path with its extension replaced by ".INI"
// (/opt/x/marlivant -> /opt/x/marlivant.INI).
[[nodiscard]] std::string ini_path_for_executable(const std::string& executable_path);

// Whether folder holds the programs of a build, not of an installation: a
// build writes its marker file beside its programs, and installing never
// copies it.
[[nodiscard]] bool is_build_folder(const std::string& folder);

// Where the settings file lives: beside the executable of a build while its
// directory can be written; for an installed program (wherever it is
// installed, writable or not) and a read-only build,
// $XDG_CONFIG_HOME/marlivant/marlivant.INI (or
// ~/.config/marlivant/marlivant.INI), whose directory is created on demand;
// a settings file left beside the executable by an earlier version is
// copied there when none is there yet.
[[nodiscard]] std::string settings_file_path(const std::string& executable_path);

}  // namespace settings
