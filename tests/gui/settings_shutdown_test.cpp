#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QStatusBar>
#include <fstream>
#include <sstream>

#include "gui_fixture.h"
#include "settings/ini_file.h"

namespace {

std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SettingsAndShutdown : public WindowsFixture {};

TEST_F(SettingsAndShutdown, FirstRunUsesTheDefaults) {
    create_windows(default_parameters());
    EXPECT_TRUE(item("Debug1")->isEnabled());
    EXPECT_TRUE(item("N7sec1")->isChecked());
    EXPECT_TRUE(item("chess1")->isChecked());
    EXPECT_TRUE(item("N11")->isChecked());
    EXPECT_EQ(board->pos(), QPoint(TForm1::DESIGN_LEFT, TForm1::DESIGN_TOP));
}

TEST_F(SettingsAndShutdown, SaveWritesTheFourteenKeysInOrder) {
    create_windows(default_parameters());
    ASSERT_TRUE(let_engine_answer());
    item("Save1")->trigger();
    const IniFile file = IniFile::load(settings_path);
    EXPECT_EQ(file.read_integer("Form_option", "time", 0), 7);
    EXPECT_EQ(file.read_string("Form_option", "game_type", ""), "chess");
    EXPECT_EQ(file.read_integer("Form_option", "knowledge", 0), 1);
    EXPECT_EQ(file.read_string("frm_engine", "prog_dir", ""), directory.path().toStdString());
    EXPECT_EQ(file.read_string("frm_engine", "prog_name", ""), "engine");
    const std::string text = read_text(settings_path);
    const std::vector<std::string> order = {
        "[Form]",           "Top=",   "Left=",           "Width=",      "Height=",      "debug_window_enable=1",
        "[Form_option]",    "time=7", "game_type=chess", "knowledge=1", "[frm_engine]", "prog_dir=",
        "prog_name=engine", "Top=",   "Left=",           "Width=",      "Height="};
    std::size_t at = 0;
    for (const std::string& piece : order) {
        const std::size_t found = text.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece << " after " << at << " in\n" << text;
        at = found + piece.size();
    }
}

TEST_F(SettingsAndShutdown, StoredValuesAreAppliedAndOddOnesFallBack) {
    std::ofstream(settings_path) << "[FORM]\ntop=40\nLEFT=50\ndebug_window_enable=0\n"
                                    "[form_option]\ntime=12\nknowledge=0\ngame_type=draughts\n";
    create_windows(default_parameters());
    EXPECT_EQ(board->pos(), QPoint(50, 40));
    EXPECT_FALSE(item("Debug1")->isEnabled());
    EXPECT_TRUE(item("N7sec1")->isChecked());
    EXPECT_FALSE(item("N11")->isChecked() || item("N21")->isChecked() || item("N31")->isChecked());
    EXPECT_TRUE(item("checkers1")->isChecked());
    ASSERT_TRUE(app->save_settings());
    const IniFile file = IniFile::load(settings_path);
    EXPECT_EQ(file.read_integer("Form", "debug_window_enable", 1), 0);
    EXPECT_EQ(file.read_integer("Form_option", "time", 0), 7);
    EXPECT_EQ(file.read_integer("Form_option", "knowledge", 0), 1);
    EXPECT_EQ(file.read_string("Form_option", "game_type", ""), "draughts");
}

TEST_F(SettingsAndShutdown, CommandLineEngineAndGameTypeAreWhatTheNextSaveStores) {
    create_windows({engine_path, "checkers"});
    ASSERT_TRUE(let_engine_answer());
    ASSERT_TRUE(app->save_settings());
    const IniFile file = IniFile::load(settings_path);
    EXPECT_EQ(file.read_string("Form_option", "game_type", ""), "checkers");
    EXPECT_EQ(file.read_string("frm_engine", "prog_name", ""), "engine");
}

TEST_F(SettingsAndShutdown, RefusedWriteIsReportedAndLeavesTheOldFile) {
    // A settings path inside a directory that does not exist cannot be written.
    settings_path = directory.filePath(QStringLiteral("gone/marlivant.INI")).toStdString();
    create_windows(default_parameters());
    item("Save1")->trigger();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_FALSE(app->save_settings());
    ASSERT_EQ(dialogs.errors.size(), 2u);
    EXPECT_TRUE(
        dialogs.errors[0].startsWith(QStringLiteral("Unable to write to ") + QString::fromStdString(settings_path)));
}

TEST_F(SettingsAndShutdown, ExitSavesThenAsksTheEngineToSaveAndWaits) {
    create_windows(default_parameters());
    std::string status_while_waiting;
    std::vector<std::string> commands_while_waiting;
    bool settings_written_first = false;
    dialogs.during_sleep = [&] {
        status_while_waiting = board->status_text().toStdString();
        commands_while_waiting = echoed_commands();
        settings_written_first = QFile::exists(QString::fromStdString(settings_path));
    };
    board->Exit1Click();
    EXPECT_TRUE(settings_written_first);
    EXPECT_EQ(status_while_waiting, "Please wait!");
    ASSERT_FALSE(commands_while_waiting.empty());
    EXPECT_EQ(commands_while_waiting.back(), "save lastgame.mvg");
    EXPECT_EQ(dialogs.sleeps, std::vector<int>{5000});
    // The title picture is back on the board while the engine saves.
    EXPECT_NE(board->img_board(), board->img_phone());
    // A second way out does not run the sequence again.
    board->close();
    EXPECT_EQ(dialogs.sleeps.size(), 1u);
    // Ending the run asks the engine to quit as the console goes.
    destroy_windows();
    ASSERT_TRUE(wait_until([&] { return !engine_received().empty() && engine_received().back() == "quit"; }));
}

TEST_F(SettingsAndShutdown, ClosingTheWindowRunsTheSequenceOnce) {
    create_windows(default_parameters());
    board->show();
    board->close();
    board->close();
    EXPECT_EQ(dialogs.sleeps, std::vector<int>{5000});
    EXPECT_EQ(echoed_commands().back(), "save lastgame.mvg");
}

TEST_F(SettingsAndShutdown, ShutdownWithoutAnEngineStillWaits) {
    create_windows({directory.filePath(QStringLiteral("missing")).toStdString()});
    board->Exit1Click();
    EXPECT_EQ(dialogs.sleeps, std::vector<int>{5000});
    EXPECT_EQ(transcript().line(transcript().size() - 1), "error write to pipe");
}

}  // namespace
