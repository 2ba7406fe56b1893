#pragma once

#include <optional>
#include <string>
#include <string_view>

// What the settings file keeps from one run to the next, as one value: read
// once at start-up and applied to the windows; gathered from the windows
// and written whole when saving.
namespace settings {

// The defaults, each in one place.
inline constexpr std::string_view DEFAULT_ENGINE_NAME = "tornval";
// tornval under the name that makes it play checkers, installed beside it.
inline constexpr std::string_view CHECKERS_ENGINE_NAME = "tornval-checkers";
inline constexpr int DEFAULT_TIME_SECONDS = 7;
inline constexpr int DEFAULT_KNOWLEDGE = 1;
inline constexpr std::string_view DEFAULT_GAME_TYPE = "chess";

// A window's place and size; a value the file lacks leaves the window's own.
struct WindowBounds {
    std::optional<int> top;
    std::optional<int> left;
    std::optional<int> width;
    std::optional<int> height;

    friend bool operator==(const WindowBounds&, const WindowBounds&) = default;
};

struct Settings {
    WindowBounds board;                                      // [Form]
    bool debug_window_enable = true;                         // whether Game > Debug may be used
    int time = DEFAULT_TIME_SECONDS;                         // seconds per engine move
    std::string game_type = std::string(DEFAULT_GAME_TYPE);  // "chess"; anything else draws checkers
    long knowledge = DEFAULT_KNOWLEDGE;                      // 1 to 3; any other number checks no level
    // An Elo played in place of the knowledge level, as the file holds it;
    // 0 (and a file without the key) for none. Written beside knowledge
    // once one was chosen, so a first file keeps the fourteen keys alone.
    long elo = 0;
    std::optional<std::string> prog_dir;   // [frm_engine]: the engine's folder
    std::optional<std::string> prog_name;  // and its program name
    WindowBounds console;
    // [Analysis]: the window Moves and analysis, kept only once it has been opened.
    WindowBounds analysis;
    std::optional<bool> analysis_open;
    std::optional<std::string> last_game_folder;  // [Game_dialogs]: where a game was last saved or opened

    friend bool operator==(const Settings&, const Settings&) = default;
};

// The settings in the file at path, with the defaults for whatever is missing.
[[nodiscard]] Settings load(const std::string& path);

// Writes the fourteen keys, in their order, into the file at path (elo after
// knowledge when the value or the file has one), then the
// keys of [Analysis] that the value holds and the folder of the game dialogs
// (when known) in sections of their own, keeping every other line of the
// file. False, with the system's reason in error, when the file cannot be
// written; the old file then stays as it was.
[[nodiscard]] bool save(const std::string& path, const Settings& value, std::string* error = nullptr);

// The engine's path as the title-picture search names it: the folder, with
// blanks and control characters trimmed and a '/' added, then the program
// name; "nodir" and "noprog.exe" stand in for keys the file lacks.
[[nodiscard]] std::string title_engine_path(const Settings& value);

}  // namespace settings
