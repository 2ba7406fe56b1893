/*
 * Checks where saved games are looked for and how their folders are made. The order of places is
 * tested with the writability and the data folder given as arguments, the data folder with
 * environment variables set for each case, and the making of folders on disk inside a temporary
 * directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/saved_game_places.h"
#include "support/scoped_environment.h"
#include "support/temporary_directory.h"

namespace tornval {
namespace {

namespace fs = std::filesystem;

TEST(SavedGamePlaces, RelativePathsTryTheFolderASaveCanWriteFirst) {
    struct Case {
        std::string path;
        bool current_folder_writable;
        std::string data_folder;
        std::vector<std::string> places;
    };
    // A relative path gives two places, and writability decides which comes first. An absolute
    // path stands alone, and so does a relative one when there is no data folder, even if the
    // current folder cannot be written. A leading "./" stays in the path as given but is dropped
    // in the joined one.
    const std::vector<Case> cases = {
        {"lastgame.mvg", true, "/d/tornval", {"lastgame.mvg", "/d/tornval/lastgame.mvg"}},
        {"lastgame.mvg", false, "/d/tornval", {"/d/tornval/lastgame.mvg", "lastgame.mvg"}},
        {"games/a b.mvg", false, "/d/tornval", {"/d/tornval/games/a b.mvg", "games/a b.mvg"}},
        {"./x.mvg", true, "/d/tornval", {"./x.mvg", "/d/tornval/x.mvg"}},
        {"/home/u/x.mvg", false, "/d/tornval", {"/home/u/x.mvg"}},
        {"lastgame.mvg", false, "", {"lastgame.mvg"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(saved_game_places(c.path, c.current_folder_writable, c.data_folder), c.places)
            << c.path << " writable " << c.current_folder_writable << " data " << c.data_folder;
    }
}

TEST(SavedGamePlaces, DataFolderFollowsXdgDataHomeThenHome) {
    struct Case {
        const char* xdg_data_home;
        const char* home;
        std::string folder;
    };
    // An XDG_DATA_HOME that is unset, empty or relative counts as not given, and the folder under
    // HOME is used.
    const std::vector<Case> cases = {
        {"/x/data", "/home/u", "/x/data/tornval"},
        {nullptr, "/home/u", "/home/u/.local/share/tornval"},
        {"", "/home/u", "/home/u/.local/share/tornval"},
        {"relative/data", "/home/u", "/home/u/.local/share/tornval"},
    };
    for (const Case& c : cases) {
        // Both objects have to live until the end of the loop body, since the call below reads the
        // environment.
        ScopedEnvironment data_home("XDG_DATA_HOME", c.xdg_data_home);
        ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(tornval_data_folder(), c.folder) << (c.xdg_data_home ? c.xdg_data_home : "(unset)");
    }
}

TEST(SavedGamePlaces, ParentFoldersAreMadePrivateAndAFileInTheWayIsAnError) {
    const TemporaryDirectory directory;
    const fs::path root = directory.path() / "places";
    std::string error;
    ASSERT_TRUE(make_parent_folders((root / "a" / "b" / "game.mvg").string(), error)) << error;
    EXPECT_TRUE(fs::is_directory(root / "a" / "b"));
    // Equality with owner_all (0700) fails if the group or others have any right at all.
    EXPECT_EQ(fs::status(root / "a" / "b").permissions() & fs::perms::all, fs::perms::owner_all);
    // Folders that exist already are no error.
    EXPECT_TRUE(make_parent_folders((root / "a" / "b" / "again.mvg").string(), error)) << error;

    std::ofstream(root / "file") << "not a folder";
    // A plain file cannot hold a folder, so making "file/tornval" fails, and the error has to
    // contain the path of that folder.
    EXPECT_FALSE(make_parent_folders((root / "file" / "tornval" / "game.mvg").string(), error));
    EXPECT_NE(error.find((root / "file" / "tornval").string()), std::string::npos) << error;
}

}  // namespace
}  // namespace tornval
