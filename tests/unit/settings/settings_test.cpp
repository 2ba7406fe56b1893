/*
 * Checks how settings travel between the settings::Settings value and its INI file. Most tests
 * write a file by hand or through save, then look at the result of load or at the raw text, so
 * both directions are held to the same section and key names. Keys absent from the file give
 * defaults or empty optionals, and saving into an existing file leaves foreign lines in place. The
 * last test needs no file and covers the engine path composed for the title.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include "support/temporary_directory.h"

namespace {

TEST(Settings, AMissingFileGivesTheDefaults) {
    TemporaryDirectory temp;
    const settings::Settings value = settings::load(temp / "none.INI");
    EXPECT_EQ(value, settings::Settings{});
    EXPECT_EQ(value.time, 7);
    EXPECT_EQ(value.game_type, "chess");
    EXPECT_EQ(value.knowledge, 1);
    EXPECT_TRUE(value.debug_window_enable);
    // These are optionals, so the test asks whether a value is present; a stored 0 would count as
    // present too.
    EXPECT_FALSE(value.board.top || value.console.width || value.prog_dir || value.prog_name);
}

TEST(Settings, ValuesAreReadAsWrittenAndOddOnesKeptForTheWindowsToJudge) {
    TemporaryDirectory temp;
    // Section and key names are matched without regard to case: [FORM] and top here fill the same
    // fields as [Form] and Top.
    write_whole_file(temp / "m.INI",
                     "[FORM]\ntop=40\nLeft=abc\n[Form_option]\ntime=12\nknowledge=0\ngame_type=draughts\n"
                     "[frm_engine]\nprog_dir=\nprog_name=engine\nWidth=0x2bc\n");
    const settings::Settings value = settings::load(temp / "m.INI");
    EXPECT_EQ(value.board.top, 40);
    EXPECT_FALSE(value.board.left) << "a value that is no number counts as missing";
    EXPECT_EQ(value.time, 12);
    EXPECT_EQ(value.knowledge, 0);
    EXPECT_EQ(value.game_type, "draughts");
    // A key with nothing after the equals sign is present and empty, which differs from a missing
    // key; title_engine_path treats the two differently.
    EXPECT_EQ(value.prog_dir, "");
    EXPECT_EQ(value.prog_name, "engine");
    // Hexadecimal is accepted: 0x2bc is 2*256 + 11*16 + 12 = 700.
    EXPECT_EQ(value.console.width, 700);
}

TEST(Settings, SavedValueReadsBackEqualAndOtherLinesStay) {
    TemporaryDirectory temp;
    const std::string path = temp / "m.INI";
    write_whole_file(path, "; kept\n[Other]\nkey=value\n");
    settings::Settings value;
    // The values differ from the defaults, for example time 15 against 7 and knowledge 3 against
    // 1, so a field that save or load dropped would break the equality below.
    value.board = {1, 2, 300, 400};
    value.debug_window_enable = false;
    value.time = 15;
    value.game_type = "checkers";
    value.knowledge = 3;
    value.prog_dir = "/opt/engines";
    value.prog_name = "tornval-checkers";
    value.console = {5, 6, 700, 600};
    value.last_game_folder = "/home/u/my games";
    ASSERT_TRUE(settings::save(path, value));
    EXPECT_EQ(settings::load(path), value);
    // Searching backwards from position 0 can match just at the start, so this asks whether the
    // file still begins with the old lines, comment included.
    EXPECT_EQ(read_whole_file(path).rfind("; kept\n[Other]\nkey=value\n", 0), 0u);
}

TEST(Settings, TheEloStandsBesideKnowledgeOnceOneWasChosen) {
    TemporaryDirectory temp;
    const std::string path = temp / "m.INI";
    ASSERT_TRUE(settings::save(path, settings::Settings{}));
    EXPECT_EQ(read_whole_file(path).find("elo="), std::string::npos) << "never chosen: nothing written";

    settings::Settings value;
    value.knowledge = 2;
    value.elo = 1600;
    ASSERT_TRUE(settings::save(path, value));
    // The searched text spans two lines, so elo has to follow knowledge directly, even though the
    // file already existed from the first save.
    EXPECT_NE(read_whole_file(path).find("knowledge=2\nelo=1600\n"), std::string::npos) << read_whole_file(path);
    EXPECT_EQ(settings::load(path), value);

    // A Knowledge item picked since: the file forgets the Elo.
    value.elo = 0;
    // The 0 must really be written: save keeps lines it does not set, so skipping the key would
    // leave elo=1600 to come back at the next load.
    ASSERT_TRUE(settings::save(path, value));
    EXPECT_NE(read_whole_file(path).find("knowledge=2\nelo=0\n"), std::string::npos) << read_whole_file(path);
    EXPECT_EQ(settings::load(path).elo, 0);
}

TEST(Settings, ADamagedEloReadsAsNoNumberOrAsWritten) {
    TemporaryDirectory temp;
    const std::string path = temp / "m.INI";
    // Text without a number reads as 0, 0x640 is 6*256 + 4*16 = 1600, and quotes around a number
    // are dropped. The -5 comes through unchanged because load applies no range.
    const std::pair<const char*, long> cases[] = {{"abc", 0}, {"", 0}, {"0x640", 1600}, {"\"1650\"", 1650}, {"-5", -5}};
    for (const auto& [text, elo] : cases) {
        write_whole_file(path, std::string("[Form_option]\nknowledge=3\nelo=") + text + "\n");
        const settings::Settings value = settings::load(path);
        EXPECT_EQ(value.elo, elo) << text;
        // A damaged Elo must not spoil the key next to it.
        EXPECT_EQ(value.knowledge, 3) << text;
    }
}

TEST(Settings, TheAnalysisWindowKeepsItsOwnSectionOnlyOnceItHasOne) {
    TemporaryDirectory temp;
    const std::string path = temp / "m.INI";
    ASSERT_TRUE(settings::save(path, settings::Settings{}));
    EXPECT_EQ(read_whole_file(path).find("[Analysis]"), std::string::npos) << "never opened: nothing written";

    settings::Settings value;
    // The order is top, left, width, height, as the text expected below shows.
    value.analysis = {10, 20, 360, 520};
    value.analysis_open = true;
    ASSERT_TRUE(settings::save(path, value));
    EXPECT_NE(read_whole_file(path).find("[Analysis]\nTop=10\nLeft=20\nWidth=360\nHeight=520\nOpen=1\n"),
              std::string::npos)
        << read_whole_file(path);
    EXPECT_EQ(settings::load(path), value);
    value.analysis_open = false;
    // Closing the window has to overwrite Open=1 in the file, or the next load would report it as
    // open.
    ASSERT_TRUE(settings::save(path, value));
    EXPECT_EQ(settings::load(path).analysis_open, false);
}

TEST(Settings, TheGameDialogsFolderHasASectionOfItsOwnAfterTheOthers) {
    TemporaryDirectory temp;
    const std::string path = temp / "m.INI";
    settings::Settings value;
    // This gives [frm_engine] a value, the section against which the position of the new one is
    // measured.
    value.prog_name = "tornval";
    ASSERT_TRUE(settings::save(path, value));
    EXPECT_EQ(read_whole_file(path).find("Game_dialogs"), std::string::npos) << "no folder, no section";
    value.last_game_folder = "/home/u/games";
    ASSERT_TRUE(settings::save(path, value));
    const std::string text = read_whole_file(path);
    EXPECT_NE(text.find("[frm_engine]"), std::string::npos);
    EXPECT_GT(text.find("[Game_dialogs]\nlast_folder=/home/u/games\n"), text.find("[frm_engine]")) << text;
}

TEST(Settings, TitleEnginePathTrimsTheFolderAndFillsMissingKeys) {
    struct Case {
        std::optional<std::string> prog_dir;
        std::optional<std::string> prog_name;
        std::string path;
    };
    // A missing folder becomes nodir and a missing name noprog.exe. An empty folder is no missing
    // one: it yields the bare name without a slash. Blanks and tabs around the folder are trimmed
    // before joining.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, "nodir/noprog.exe"},
        {" /opt/e\t", "tornval", "/opt/e/tornval"},
        {"", "tornval", "tornval"},
        {"/opt/e", std::nullopt, "/opt/e/noprog.exe"},
    };
    for (const Case& c : cases) {
        settings::Settings value;
        value.prog_dir = c.prog_dir;
        value.prog_name = c.prog_name;
        EXPECT_EQ(settings::title_engine_path(value), c.path) << c.path;
    }
}

}  // namespace
