#include "settings/settings.h"

#include "common/text.h"
#include "settings/ini_file.h"

namespace settings {

namespace {

constexpr const char* FORM = "Form";
constexpr const char* FORM_OPTION = "Form_option";
constexpr const char* FRM_ENGINE = "frm_engine";
constexpr const char* ANALYSIS = "Analysis";
constexpr const char* GAME_DIALOGS = "Game_dialogs";
constexpr const char* LAST_FOLDER = "last_folder";
constexpr const char* ELO = "elo";

std::optional<int> read_optional_integer(const IniFile& file, const char* section, const char* key) {
    const std::optional<long> number = file.read_number(section, key);
    if (!number) return std::nullopt;
    return static_cast<int>(*number);
}

WindowBounds read_bounds(const IniFile& file, const char* section) {
    return {read_optional_integer(file, section, "Top"), read_optional_integer(file, section, "Left"),
            read_optional_integer(file, section, "Width"), read_optional_integer(file, section, "Height")};
}

void write_bounds(IniFile& file, const char* section, const WindowBounds& bounds) {
    const std::pair<const char*, const std::optional<int>&> keys[] = {
        {"Top", bounds.top}, {"Left", bounds.left}, {"Width", bounds.width}, {"Height", bounds.height}};
    for (const auto& [key, value] : keys)
        if (value) file.write_integer(section, key, *value);
}

}  // namespace

Settings load(const std::string& path) {
    const IniFile file = IniFile::load(path);
    Settings value;
    value.board = read_bounds(file, FORM);
    value.debug_window_enable = file.read_bool(FORM, "debug_window_enable", value.debug_window_enable);
    value.time = static_cast<int>(file.read_integer(FORM_OPTION, "time", DEFAULT_TIME_SECONDS));
    value.game_type = file.read_string(FORM_OPTION, "game_type", DEFAULT_GAME_TYPE);
    value.knowledge = file.read_integer(FORM_OPTION, "knowledge", DEFAULT_KNOWLEDGE);
    value.elo = file.read_integer(FORM_OPTION, ELO, 0);
    value.prog_dir = file.read_raw(FRM_ENGINE, "prog_dir");
    value.prog_name = file.read_raw(FRM_ENGINE, "prog_name");
    value.console = read_bounds(file, FRM_ENGINE);
    value.analysis = read_bounds(file, ANALYSIS);
    if (file.read_number(ANALYSIS, "Open")) value.analysis_open = file.read_bool(ANALYSIS, "Open", false);
    value.last_game_folder = file.read_raw(GAME_DIALOGS, LAST_FOLDER);
    return value;
}

bool save(const std::string& path, const Settings& value, std::string* error) {
    IniFile file = IniFile::load(path);
    write_bounds(file, FORM, value.board);
    file.write_bool(FORM, "debug_window_enable", value.debug_window_enable);
    file.write_integer(FORM_OPTION, "time", value.time);
    file.write_string(FORM_OPTION, "game_type", value.game_type);
    file.write_integer(FORM_OPTION, "knowledge", value.knowledge);
    // An Elo no longer chosen is written as 0, so the file forgets it.
    if (value.elo != 0 || file.read_raw(FORM_OPTION, ELO)) file.write_integer(FORM_OPTION, ELO, value.elo);
    if (value.prog_dir) file.write_string(FRM_ENGINE, "prog_dir", *value.prog_dir);
    if (value.prog_name) file.write_string(FRM_ENGINE, "prog_name", *value.prog_name);
    write_bounds(file, FRM_ENGINE, value.console);
    write_bounds(file, ANALYSIS, value.analysis);
    if (value.analysis_open) file.write_bool(ANALYSIS, "Open", *value.analysis_open);
    if (value.last_game_folder) file.write_string(GAME_DIALOGS, LAST_FOLDER, *value.last_game_folder);
    return file.save(path, error);
}

std::string title_engine_path(const Settings& value) {
    std::string path(text::trim_blanks_and_controls(value.prog_dir.value_or("nodir")));
    if (!path.empty()) path += '/';
    return path + value.prog_name.value_or("noprog.exe");
}

}  // namespace settings
