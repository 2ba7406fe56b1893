#include "settings/settings_keys.h"

#include <QAction>
#include <QLineEdit>

#include "app/application_state.h"
#include "board/Unit1.h"
#include "engine/frm_engine_u.h"
#include "settings/ini_file.h"

namespace settings {

namespace {

bool is_blank_or_control(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string trim_blanks(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && is_blank_or_control(text[first])) ++first;
    while (last > first && is_blank_or_control(text[last - 1])) --last;
    return text.substr(first, last - first);
}

}  // namespace

std::string engine_path(const AppContext& context) {
    if (!context.parameters.empty()) return context.parameters[0];
    const IniFile file = IniFile::load(context.settings_path);
    std::string path = trim_blanks(file.read_string(FRM_ENGINE, "prog_dir", "nodir"));
    if (!path.empty()) path += '/';
    return path + file.read_string(FRM_ENGINE, "prog_name", "noprog.exe");
}

void read_board_settings(const IniFile& file, TForm1& board, AppContext& context) {
    const int top = static_cast<int>(file.read_integer(FORM, "Top", board.y()));
    const int left = static_cast<int>(file.read_integer(FORM, "Left", board.x()));
    const int width = static_cast<int>(file.read_integer(FORM, "Width", board.width()));
    const int height = static_cast<int>(file.read_integer(FORM, "Height", board.height()));
    board.move(left, top);
    board.resize(std::max(width, 1), std::max(height, 1));
    board.Debug1->setEnabled(file.read_bool(FORM, "debug_window_enable", board.Debug1->isEnabled()));
    board.set_time_sec(static_cast<int>(file.read_integer(FORM_OPTION, "time", 7)));
    context.game_type = file.read_string(FORM_OPTION, "game_type", "chess");
    board.check_game_type(context.game_type == "chess");
    // 1, 2 or 3 checks that item alone; any other number changes no item.
    const long knowledge = file.read_integer(FORM_OPTION, "knowledge", 1);
    if (knowledge >= 1 && knowledge <= 3) {
        QAction* const items[] = {board.N11, board.N21, board.N31};
        for (long level = 1; level <= 3; ++level) items[level - 1]->setChecked(level == knowledge);
    }
}

void write_all_settings(IniFile& file, const TForm1& board, const Tfrm_engine* console, const AppContext& context) {
    file.write_integer(FORM, "Top", board.y());
    file.write_integer(FORM, "Left", board.x());
    file.write_integer(FORM, "Width", board.width());
    file.write_integer(FORM, "Height", board.height());
    file.write_bool(FORM, "debug_window_enable", board.Debug1->isEnabled());
    file.write_integer(FORM_OPTION, "time", board.get_time_sec());
    file.write_string(FORM_OPTION, "game_type", context.game_type);
    const int knowledge = board.N31->isChecked() ? 3 : board.N21->isChecked() ? 2 : 1;
    file.write_integer(FORM_OPTION, "knowledge", knowledge);
    if (console) {
        file.write_string(FRM_ENGINE, "prog_dir", console->edit_prog_dir->text().toStdString());
        file.write_string(FRM_ENGINE, "prog_name", console->edit_prog_name->text().toStdString());
        file.write_integer(FRM_ENGINE, "Top", console->y());
        file.write_integer(FRM_ENGINE, "Left", console->x());
        file.write_integer(FRM_ENGINE, "Width", console->width());
        file.write_integer(FRM_ENGINE, "Height", console->height());
    }
}

}  // namespace settings
