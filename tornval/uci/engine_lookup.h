#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tornval::uci {

// The program name that makes tornval bridge to a UCI engine:
// "tornval-uci-NAME" bridges to NAME.
inline constexpr std::string_view BRIDGE_PROGRAM_PREFIX = "tornval-uci-";

// The NAME of a program path whose file name is "tornval-uci-NAME"; empty
// for any other program name.
[[nodiscard]] std::string bridged_engine_name(std::string_view program_path);

// The folders a bare engine name is looked for in, in order: the folder of
// the program as started, the folder of the running executable, the folders
// of search_path (a PATH value), and /usr/games. Duplicates appear once.
[[nodiscard]] std::vector<std::string> engine_folders(std::string_view program_path, std::string_view executable,
                                                      std::string_view search_path);

// The engine a name stands for: a name holding a '/' is taken as it is; a
// bare name is the first executable file of that name in folders. Empty
// when there is none.
[[nodiscard]] std::string find_engine(std::string_view name, const std::vector<std::string>& folders);

}  // namespace tornval::uci
