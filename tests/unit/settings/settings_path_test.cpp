/*
 * Checks where the program's INI file belongs. First comes the pure renaming of an executable path
 * to its .INI name, then the choice of folder: beside the program if that is a writable build
 * folder, otherwise a marlivant folder under XDG_CONFIG_HOME or HOME/.config. Asking for the path
 * can touch the disk, since the configuration folder gets created and an old file beside the
 * program carried over. The tests therefore point the environment at temporary directories before
 * they call settings_file_path.
 */
#include "settings/settings_path.h"

#include "support/plain_user.h"
#include "support/scoped_environment.h"
#include "support/temporary_directory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using settings::ini_path_for_executable;
using settings::settings_file_path;

TEST(SettingsPath, IniFileIsNamedAfterTheExecutable) {
    // Just the last extension of the last path component is replaced: b.tar.gz becomes b.tar.INI.
    // A dot in a folder name (/a.d/marlivant) or at the start of the file name (.hidden) begins no
    // extension, so .INI is appended there, while a lone trailing dot counts as an empty extension
    // and is swallowed.
    const std::pair<const char*, const char*> CASES[] = {
        {"/opt/x/marlivant", "/opt/x/marlivant.INI"},
        {"/a/b.exe", "/a/b.INI"},
        {"/a/b.tar.gz", "/a/b.tar.INI"},
        {"/a/b.", "/a/b.INI"},
        {"/a.d/marlivant", "/a.d/marlivant.INI"},
        {"/a.d/b.c/marlivant", "/a.d/b.c/marlivant.INI"},
        {"/a/.hidden", "/a/.hidden.INI"},
        {"marlivant", "marlivant.INI"},
        {"./marlivant", "./marlivant.INI"},
        {"../bin/board.exe", "../bin/board.INI"},
    };
    for (const auto& [executable, expected] : CASES) {
        EXPECT_EQ(ini_path_for_executable(executable), expected) << executable;
    }
}

// A build writes its marker beside its programs; an installation has none.
void mark_build_folder(const std::string& folder) {
    // The marker's presence is what counts, so an empty file will do.
    write_whole_file(folder + "/" + MARLIVANT_BUILD_FOLDER_MARKER, "");
}

TEST(SettingsPath, WritableBuildFolderHoldsTheFile) {
    const TemporaryDirectory directory;
    const TemporaryDirectory config;
    mark_build_folder(directory.path());
    const ScopedEnvironment xdg("XDG_CONFIG_HOME", config.path().c_str());
    EXPECT_TRUE(settings::is_build_folder(directory.path()));
    EXPECT_EQ(settings_file_path(directory / "marlivant"), directory / "marlivant.INI");
    // Choosing the build folder must leave no trace elsewhere, not even an empty marlivant folder
    // under the configuration directory.
    EXPECT_TRUE(std::filesystem::is_empty(config.path()));
}

// Installed into a folder the user may write (--prefix ~/.local), the
// program still keeps its settings where settings belong, never in bin.
TEST(SettingsPath, InstalledProgramInAWritableFolderUsesTheConfigDirectory) {
    const TemporaryDirectory directory;
    const TemporaryDirectory config;
    const ScopedEnvironment xdg("XDG_CONFIG_HOME", config.path().c_str());
    EXPECT_FALSE(settings::is_build_folder(directory.path()));
    EXPECT_EQ(settings_file_path(directory / "marlivant"), config / "marlivant/marlivant.INI");
    // A folder of that name is no marker.
    std::filesystem::create_directory(directory / MARLIVANT_BUILD_FOLDER_MARKER);
    EXPECT_FALSE(settings::is_build_folder(directory.path()));
    EXPECT_EQ(settings_file_path(directory / "marlivant"), config / "marlivant/marlivant.INI");
}

// Installed before the programs told a build from an installation, the
// settings lay beside the program: they come along once, and the file
// already in the configuration folder is never replaced.
TEST(SettingsPath, SettingsLeftBesideAnInstalledProgramMoveToTheConfigDirectory) {
    const TemporaryDirectory directory;
    const TemporaryDirectory config;
    const ScopedEnvironment xdg("XDG_CONFIG_HOME", config.path().c_str());
    write_whole_file(directory / "marlivant.INI", "[Form]\nTop=7\n");
    // The path is asked for before anything exists under config, so this one call has to create
    // the folder and bring the old file along.
    const std::string path = settings_file_path(directory / "marlivant");
    EXPECT_EQ(path, config / "marlivant/marlivant.INI");
    EXPECT_EQ(read_whole_file(path), "[Form]\nTop=7\n");
    // A different value, 8 instead of 7, is put beside the program again. If the second call
    // carried the file over once more, the 7 read back below would have turned into 8.
    write_whole_file(directory / "marlivant.INI", "[Form]\nTop=8\n");
    EXPECT_EQ(settings_file_path(directory / "marlivant"), path);
    EXPECT_EQ(read_whole_file(path), "[Form]\nTop=7\n");
}

TEST(SettingsPath, UnusableExecutableDirectoryFallsBackToTheConfigDirectory) {
    const TemporaryDirectory directory;
    const TemporaryDirectory home;
    // The folder "gone" is not created, so nothing can be written beside this executable.
    const std::string missing_executable = directory / "gone/marlivant";

    // An empty optional means the variable is unset, which is a different case from a variable set
    // to an empty string.
    struct Case {
        const char* name;
        std::optional<std::string> xdg_config_home;
        std::string expected_directory;
    };
    // A relative XDG_CONFIG_HOME is ignored like a missing one, as the XDG base directory rules
    // demand; otherwise the settings would depend on the current directory. The last three cases
    // share one folder under HOME: the first of them has it created, and the later two find it
    // there.
    const Case CASES[] = {
        {"XDG_CONFIG_HOME set", directory / "config", directory / "config/marlivant"},
        {"XDG_CONFIG_HOME unset", std::nullopt, home / ".config/marlivant"},
        {"XDG_CONFIG_HOME relative", std::string("relative/config"), home / ".config/marlivant"},
        {"XDG_CONFIG_HOME empty", std::string(), home / ".config/marlivant"},
    };
    const ScopedEnvironment home_variable("HOME", home.path().c_str());
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.name);
        const ScopedEnvironment xdg("XDG_CONFIG_HOME", c.xdg_config_home ? c.xdg_config_home->c_str() : nullptr);
        EXPECT_EQ(settings_file_path(missing_executable), c.expected_directory + "/marlivant.INI");
        struct stat status {};
        ASSERT_EQ(::stat(c.expected_directory.c_str(), &status), 0) << "directory not created";
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        // The mask drops the file type bits and leaves the permissions, which must give access to
        // the owner alone.
        EXPECT_EQ(status.st_mode & 0777, 0700u);
    }
}

TEST(SettingsPath, ExistingConfigDirectoryIsUsedAsItIs) {
    const TemporaryDirectory directory;
    const std::string config_directory = directory / "config/marlivant";
    // The folder and its file exist before the call, so the fallback has to accept them and leave
    // the contents alone.
    std::filesystem::create_directories(config_directory);
    write_whole_file(config_directory + "/marlivant.INI", "[Form]\nTop=1\n");
    const ScopedEnvironment xdg("XDG_CONFIG_HOME", (directory / "config").c_str());
    EXPECT_EQ(settings_file_path(directory / "gone/marlivant"), config_directory + "/marlivant.INI");
    EXPECT_EQ(read_whole_file(config_directory + "/marlivant.INI"), "[Form]\nTop=1\n");
}

TEST(SettingsPath, ReadOnlyBuildFolderFallsBackToTheConfigDirectory) {
    // Root may write to a folder whatever its mode says, so the 0555 below has an effect only for
    // an ordinary user.
    as_plain_user([] {
        const TemporaryDirectory directory;
        const TemporaryDirectory config;
        const std::string program_directory = directory / "bin";
        std::filesystem::create_directory(program_directory);
        mark_build_folder(program_directory);
        // The marker has to be written before the write permission goes. The mode is put back to
        // 0755 at the end, because entries of a read-only folder cannot be deleted with the
        // temporary directory.
        ASSERT_EQ(::chmod(program_directory.c_str(), 0555), 0);
        const ScopedEnvironment xdg("XDG_CONFIG_HOME", config.path().c_str());
        EXPECT_EQ(settings_file_path(program_directory + "/marlivant"), config / "marlivant/marlivant.INI");
        ::chmod(program_directory.c_str(), 0755);
    });
}

}  // namespace
