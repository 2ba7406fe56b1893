#include "settings/ini_file.h"

#include "support/plain_user.h"
#include "support/temporary_directory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

struct ReadCase {
    const char* name;
    std::string file;
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

TEST(IniFile, ReadingFollowsThePrivateProfileRules) {
    const ReadCase CASES[] = {
        {"plain key", "[Form]\nTop=132\n", "Form", "Top", "132"},
        {"section in another letter case", "[FORM]\nTop=132\n", "Form", "Top", "132"},
        {"key in another letter case", "[Form]\ntop=132\n", "Form", "TOP", "132"},
        {"blanks around the key name", "[Form]\n  Top \t= 132\n", "Form", "Top", "132"},
        {"blanks around the value", "[Form]\nTop=  \t132 \t\n", "Form", "Top", "132"},
        {"blanks inside the section brackets", "[ Form ]\nTop=1\n", "Form", "Top", "1"},
        {"indented section header", "  [Form]\nTop=1\n", "Form", "Top", "1"},
        {"text after the closing bracket", "[Form] ; window\nTop=1\n", "Form", "Top", "1"},
        {"double quotes", "[e]\nprog_dir=\"/opt/engine\"\n", "e", "prog_dir", "/opt/engine"},
        {"single quotes", "[e]\nprog_dir='/opt/engine'\n", "e", "prog_dir", "/opt/engine"},
        {"blanks just inside quotes stay", "[e]\nprog_dir=\" /opt/engine \"\n", "e", "prog_dir", " /opt/engine "},
        {"quotes after outer blanks", "[e]\nprog_dir=  \"x\"  \n", "e", "prog_dir", "x"},
        {"mismatched quotes stay", "[e]\nprog_dir=\"x'\n", "e", "prog_dir", "\"x'"},
        {"opening quote only stays", "[e]\nprog_dir=\"x\n", "e", "prog_dir", "\"x"},
        {"a lone quote stays", "[e]\nprog_dir=\"\n", "e", "prog_dir", "\""},
        {"empty quotes give empty", "[e]\nprog_dir=\"\"\n", "e", "prog_dir", ""},
        {"only one pair of quotes goes", "[e]\nprog_dir=\"\"x\"\"\n", "e", "prog_dir", "\"x\""},
        {"empty value is present", "[e]\nprog_dir=\n", "e", "prog_dir", ""},
        {"equals sign inside the value", "[e]\nargs=a=b\n", "e", "args", "a=b"},
        {"missing key", "[Form]\nTop=1\n", "Form", "Left", std::nullopt},
        {"missing section", "[Form]\nTop=1\n", "frm_engine", "Top", std::nullopt},
        {"key of another section", "[Form]\nTop=1\n[frm_engine]\nLeft=2\n", "Form", "Left", std::nullopt},
        {"key before any section", "Top=1\n[Form]\n", "Form", "Top", std::nullopt},
        {"first of two equal sections", "[Form]\nTop=1\n[form]\nTop=2\nLeft=3\n", "Form", "Top", "1"},
        {"key only in the second equal section", "[Form]\nTop=1\n[form]\nLeft=3\n", "Form", "Left", std::nullopt},
        {"first of two equal keys", "[Form]\nTop=1\nTOP=2\n", "Form", "Top", "1"},
        {"comment line is no key", "[Form]\n;Top=9\n", "Form", "Top", std::nullopt},
        {"indented comment line is no key", "[Form]\n  ; Top=9\nTop=4\n", "Form", "Top", "4"},
        {"line without equals sign is no key", "[Form]\nTop\nTop=5\n", "Form", "Top", "5"},
        {"unclosed bracket is no section", "[Form\nTop=1\n", "Form", "Top", std::nullopt},
        {"CR LF line ends", "[Form]\r\nTop=7\r\nLeft=8\r\n", "Form", "Left", "8"},
        {"CR line ends", "[Form]\rTop=7\rLeft=8\r", "Form", "Left", "8"},
        {"no line end at the end", "[Form]\nTop=7", "Form", "Top", "7"},
        {"byte order mark before the first section", "\xEF\xBB\xBF[Form]\nTop=7\n", "Form", "Top", "7"},
        {"bytes above 127 kept as they are", "[e]\nprog_dir=C:\\\xC8\xE3\xF0\xFB\n", "e", "prog_dir",
         "C:\\\xC8\xE3\xF0\xFB"},
    };
    for (const auto& c : CASES) {
        EXPECT_EQ(IniFile::parse(c.file).read_raw(c.section, c.key), c.expected) << c.name;
    }
}

TEST(IniFile, ValuesAreReadUpTo2047Characters) {
    const std::string long_value(3000, 'v');
    const std::string exact(IniFile::MAX_VALUE_LENGTH, 'x');
    const IniFile file =
        IniFile::parse("[s]\nlong=" + long_value + "\nexact=" + exact + "\nquoted=\"" + exact + "\"\n");
    EXPECT_EQ(file.read_raw("s", "long"), std::string(2047, 'v'));
    EXPECT_EQ(file.read_raw("s", "exact"), exact);
    // The quotes do not count against the limit.
    EXPECT_EQ(file.read_raw("s", "quoted"), exact);
}

TEST(IniFile, ReadStringGivesTheFallbackOnlyWhenTheKeyIsMissing) {
    const IniFile file = IniFile::parse("[Form_option]\ngame_type=\n");
    EXPECT_EQ(file.read_string("Form_option", "game_type", "chess"), "");
    EXPECT_EQ(file.read_string("Form_option", "knowledge", "chess"), "chess");
    EXPECT_EQ(IniFile().read_string("Form_option", "game_type", "chess"), "chess");
}

struct IntegerCase {
    const char* value;
    long expected;
};

TEST(IniFile, IntegersAreDecimalOrHexadecimalElseTheFallback) {
    constexpr long FALLBACK = -777;
    const IntegerCase CASES[] = {
        {"132", 132},
        {"0", 0},
        {"-12", -12},
        {"+7", 7},
        {"007", 7},
        {"0x1F", 31},
        {"0X1f", 31},
        {"-0x10", -16},
        {"0xFFFFFFFF", 4294967295L},
        {"\"15\"", 15},
        {"  42  ", 42},
        // A leading number counts; what follows it is ignored.
        {"12abc", 12},
        {"1.5", 1},
        {"10 sec", 10},
        {"0x1G", 1},
        {"abc", FALLBACK},
        {"", FALLBACK},
        {"-", FALLBACK},
        {"- 5", FALLBACK},
        {"+-5", FALLBACK},
        {"0x", FALLBACK},
        {"0xG", FALLBACK},
        {"x12", FALLBACK},
        {"9223372036854775807", 9223372036854775807L},
        {"-9223372036854775808", -9223372036854775807L - 1},
        {"9223372036854775808", FALLBACK},
        {"99999999999999999999999", FALLBACK},
    };
    for (const auto& c : CASES) {
        const IniFile file = IniFile::parse("[Form]\nTop="s + c.value + "\n");
        EXPECT_EQ(file.read_integer("Form", "Top", FALLBACK), c.expected) << '"' << c.value << '"';
    }
    EXPECT_EQ(IniFile().read_integer("Form", "Top", FALLBACK), FALLBACK);
}

struct BoolCase {
    const char* value;
    std::optional<bool> expected;  // nothing: the fallback
};

TEST(IniFile, AnyIntegerOtherThanZeroIsTrue) {
    const BoolCase CASES[] = {
        {"1", true},    {"0", false},  {"2", true},           {"-1", true},           {"0x0", false},
        {"0x10", true}, {"00", false}, {"yes", std::nullopt}, {"true", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : CASES) {
        const IniFile file = IniFile::parse("[Form]\ndebug_window_enable="s + c.value + "\n");
        for (const bool fallback : {false, true}) {
            EXPECT_EQ(file.read_bool("Form", "debug_window_enable", fallback), c.expected.value_or(fallback))
                << '"' << c.value << "\" with fallback " << fallback;
        }
    }
    EXPECT_TRUE(IniFile().read_bool("Form", "debug_window_enable", true));
}

TEST(IniFile, TextEndsEveryLineWithNewlineWhateverTheInputUsed) {
    EXPECT_EQ(IniFile::parse("[a]\r\nx=1\r\n\r\n; note\r\n").text(), "[a]\nx=1\n\n; note\n");
    EXPECT_EQ(IniFile::parse("[a]\rx=1\r").text(), "[a]\nx=1\n");
    EXPECT_EQ(IniFile::parse("[a]\nx=1").text(), "[a]\nx=1\n");
    EXPECT_EQ(IniFile::parse("").text(), "");
    EXPECT_EQ(IniFile::parse("\n\n").text(), "\n\n");
}

// A hand-edited file with comments, blank lines, an unknown section and keys
// the program does not know.
const std::string HAND_EDITED =
    "; board settings\n"
    "[FORM]\n"
    "  top = 10\n"
    "; remember the size\n"
    "Width=400\n"
    "custom=kept\n"
    "\n"
    "[Mine]\n"
    "anything=goes\n"
    "\n"
    "[Form_option]\n"
    "time=7\n";

TEST(IniFile, WritingAnExistingKeyReplacesItsLineWhereItStands) {
    IniFile file = IniFile::parse(HAND_EDITED);
    file.write_integer("Form", "Top", 132);
    file.write_string("form_option", "TIME", "15");
    EXPECT_EQ(file.text(),
              "; board settings\n"
              "[FORM]\n"
              "top=132\n"
              "; remember the size\n"
              "Width=400\n"
              "custom=kept\n"
              "\n"
              "[Mine]\n"
              "anything=goes\n"
              "\n"
              "[Form_option]\n"
              "time=15\n");
}

TEST(IniFile, NewKeyGoesAfterTheLastKeyOfItsSection) {
    IniFile file = IniFile::parse(HAND_EDITED);
    file.write_integer("Form", "Left", 297);
    file.write_string("Form_option", "game_type", "chess");
    EXPECT_EQ(file.text(),
              "; board settings\n"
              "[FORM]\n"
              "  top = 10\n"
              "; remember the size\n"
              "Width=400\n"
              "custom=kept\n"
              "Left=297\n"
              "\n"
              "[Mine]\n"
              "anything=goes\n"
              "\n"
              "[Form_option]\n"
              "time=7\n"
              "game_type=chess\n");
}

TEST(IniFile, NewKeyInASectionWithoutKeysFollowsItsHeader) {
    IniFile file = IniFile::parse("[Form]\n\n; nothing yet\n\n[Other]\nx=1\n");
    file.write_integer("Form", "Top", 5);
    EXPECT_EQ(file.text(), "[Form]\nTop=5\n\n; nothing yet\n\n[Other]\nx=1\n");
}

TEST(IniFile, MissingSectionIsAddedAtTheEndOfTheFile) {
    const std::pair<std::string, std::string> CASES[] = {
        {"", "[frm_engine]\nprog_name=tornval\n"},
        {"[Form]\nTop=1", "[Form]\nTop=1\n\n[frm_engine]\nprog_name=tornval\n"},
        {"[Form]\nTop=1\n\n", "[Form]\nTop=1\n\n[frm_engine]\nprog_name=tornval\n"},
        {"; only a comment\n", "; only a comment\n\n[frm_engine]\nprog_name=tornval\n"},
    };
    for (const auto& [before, after] : CASES) {
        IniFile file = IniFile::parse(before);
        file.write_string("frm_engine", "prog_name", "tornval");
        EXPECT_EQ(file.text(), after) << testing::PrintToString(before);
    }
}

TEST(IniFile, FreshFileHoldsSectionsAndKeysInTheOrderWritten) {
    IniFile file;
    file.write_integer("Form", "Top", 132);
    file.write_integer("Form", "Left", 297);
    file.write_integer("Form", "Width", 396);
    file.write_integer("Form", "Height", 400);
    file.write_bool("Form", "debug_window_enable", true);
    file.write_integer("Form_option", "time", 7);
    file.write_string("Form_option", "game_type", "chess");
    file.write_integer("Form_option", "knowledge", 1);
    file.write_string("frm_engine", "prog_dir", "/opt/engine");
    file.write_string("frm_engine", "prog_name", "tornval");
    file.write_integer("frm_engine", "Top", -20);
    file.write_integer("frm_engine", "Left", 0);
    file.write_integer("frm_engine", "Width", 600);
    file.write_integer("frm_engine", "Height", 450);
    EXPECT_EQ(file.text(),
              "[Form]\nTop=132\nLeft=297\nWidth=396\nHeight=400\ndebug_window_enable=1\n"
              "\n[Form_option]\ntime=7\ngame_type=chess\nknowledge=1\n"
              "\n[frm_engine]\nprog_dir=/opt/engine\nprog_name=tornval\nTop=-20\nLeft=0\nWidth=600\nHeight=450\n");

    // Writing the same keys again changes nothing in the layout.
    const std::string first = file.text();
    file.write_integer("Form", "Top", 132);
    file.write_integer("frm_engine", "Height", 450);
    EXPECT_EQ(file.text(), first);
}

TEST(IniFile, WrittenValuesReadBack) {
    IniFile file;
    file.write_bool("Form", "debug_window_enable", false);
    file.write_integer("Form", "Top", -40);
    file.write_string("frm_engine", "prog_dir", "/home/user/my engines");
    const IniFile reread = IniFile::parse(file.text());
    EXPECT_FALSE(reread.read_bool("Form", "debug_window_enable", true));
    EXPECT_EQ(reread.read_integer("Form", "Top", 0), -40);
    EXPECT_EQ(reread.read_string("frm_engine", "prog_dir", ""), "/home/user/my engines");
}

TEST(IniFile, ValuesAreWrittenAsGiven) {
    IniFile file;
    file.write_string("e", "prog_dir", "\" /opt/x \"");
    file.write_string("e", "blanks", "  a  ");
    EXPECT_EQ(file.text(), "[e]\nprog_dir=\" /opt/x \"\nblanks=  a  \n");
}

TEST(IniFile, LineBreaksInAValueCannotAddLinesToTheFile) {
    IniFile file = IniFile::parse("[Form]\nTop=1\n");
    file.write_string("Form", "note", "a\nTop=999\r[Evil]\r\nx=1");
    EXPECT_EQ(file.read_integer("Form", "Top", 0), 1);
    EXPECT_FALSE(file.read_raw("Evil", "x").has_value());
    EXPECT_EQ(file.text(), "[Form]\nTop=1\nnote=a Top=999 [Evil]  x=1\n");
}

TEST(IniFile, WritingGoesToTheFirstOfTwoEqualSections) {
    IniFile file = IniFile::parse("[Form]\nTop=1\n[form]\nLeft=2\n");
    file.write_integer("FORM", "Left", 3);
    EXPECT_EQ(file.text(), "[Form]\nTop=1\nLeft=3\n[form]\nLeft=2\n");
}

TEST(IniFile, LoadReadsAMissingFileADirectoryOrAFifoAsEmpty) {
    const TemporaryDirectory directory;
    EXPECT_EQ(IniFile::load(directory / "absent.INI").text(), "");
    EXPECT_EQ(IniFile::load(directory.path().string()).text(), "");
    // Opening a FIFO without a writer would wait for one forever.
    const std::string fifo = directory / "fifo.INI";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(IniFile::load(fifo).text(), "");
}

std::vector<std::string> names_in(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::ranges::sort(names);
    return names;
}

TEST(IniFile, SaveWritesTheWholeTextAndLeavesNoTemporaryFile) {
    const TemporaryDirectory directory;
    const std::string path = directory / "marlivant.INI";
    IniFile file;
    file.write_integer("Form", "Top", 132);
    std::string error;
    ASSERT_TRUE(file.save(path, &error)) << error;
    EXPECT_EQ(read_whole_file(path), "[Form]\nTop=132\n");

    IniFile changed = IniFile::load(path);
    changed.write_integer("Form", "Top", 5);
    ASSERT_TRUE(changed.save(path, &error)) << error;
    EXPECT_EQ(read_whole_file(path), "[Form]\nTop=5\n");
    EXPECT_EQ(names_in(directory.path()), std::vector<std::string>{"marlivant.INI"});
}

TEST(IniFile, SaveKeepsThePermissionsOfTheOldFile) {
    const TemporaryDirectory directory;
    const std::string path = directory / "marlivant.INI";
    write_whole_file(path, "[Form]\n");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(IniFile::parse("[Form]\nTop=1\n").save(path));
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST(IniFile, SaveThroughASymbolicLinkReplacesTheFileItPointsTo) {
    const TemporaryDirectory directory;
    const std::string real = directory / "real.INI";
    const std::string link = directory / "marlivant.INI";
    write_whole_file(real, "[Form]\nTop=1\n");
    std::filesystem::create_symlink(real, link);
    ASSERT_TRUE(IniFile::parse("[Form]\nTop=2\n").save(link));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(read_whole_file(real), "[Form]\nTop=2\n");
}

TEST(IniFile, SaveIntoAMissingDirectoryFailsWithAReason) {
    const TemporaryDirectory directory;
    const std::string path = directory / "no/such/dir/marlivant.INI";
    std::string error;
    EXPECT_FALSE(IniFile::parse("[Form]\nTop=1\n").save(path, &error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    EXPECT_TRUE(names_in(directory.path()).empty());
}

TEST(IniFile, SaveOverADirectoryFailsAndLeavesItAsItWas) {
    const TemporaryDirectory directory;
    const std::string path = directory / "marlivant.INI";
    std::filesystem::create_directory(path);
    write_whole_file(path + "/inside", "old");
    std::string error;
    EXPECT_FALSE(IniFile::parse("[Form]\nTop=1\n").save(path, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(read_whole_file(path + "/inside"), "old");
    EXPECT_EQ(names_in(directory.path()), std::vector<std::string>{"marlivant.INI"});
}

TEST(IniFile, SaveIntoAReadOnlyDirectoryFailsAndKeepsTheOldFile) {
    as_plain_user([] {
        const TemporaryDirectory directory;
        const std::string path = directory / "marlivant.INI";
        write_whole_file(path, "[Form]\nTop=1\n");
        ASSERT_EQ(::chmod(directory.path().c_str(), 0555), 0);
        std::string error;
        const bool saved = IniFile::parse("[Form]\nTop=2\n").save(path, &error);
        ::chmod(directory.path().c_str(), 0755);
        EXPECT_FALSE(saved);
        EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
        EXPECT_EQ(read_whole_file(path), "[Form]\nTop=1\n");
        EXPECT_EQ(names_in(directory.path()), std::vector<std::string>{"marlivant.INI"});
    });
}

}  // namespace
