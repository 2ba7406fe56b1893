#pragma once

#include <string>

namespace settings {

// The executable's path with its extension replaced by ".INI"
// (/opt/x/marlivant -> /opt/x/marlivant.INI).
[[nodiscard]] std::string ini_path_for_executable(const std::string& executable_path);

// Where the settings file lives: beside the executable when its directory can
// be written, else $XDG_CONFIG_HOME/marlivant/marlivant.INI (or
// ~/.config/marlivant/marlivant.INI), whose directory is created on demand.
[[nodiscard]] std::string settings_file_path(const std::string& executable_path);

}  // namespace settings
