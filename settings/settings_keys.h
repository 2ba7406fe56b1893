#pragma once

#include <string>

class IniFile;
class TForm1;
class Tfrm_engine;
struct AppContext;

// The keys of the settings file and where their values live in the windows.
namespace settings {

inline constexpr const char* FORM = "Form";
inline constexpr const char* FORM_OPTION = "Form_option";
inline constexpr const char* FRM_ENGINE = "frm_engine";

// The engine's path for the title-picture search: command-line parameter 1,
// else prog_dir (trimmed of blanks and control characters, then "/") and
// prog_name from the settings file, with their own defaults.
[[nodiscard]] std::string engine_path(const AppContext& context);

// Applies the Form and Form_option keys to the board window, in file order.
void read_board_settings(const IniFile& file, TForm1& board, AppContext& context);

// Writes the fourteen keys, in order, from the live state of the windows.
void write_all_settings(IniFile& file, const TForm1& board, const Tfrm_engine* console, const AppContext& context);

}  // namespace settings
