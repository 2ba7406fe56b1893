/*
 * Runs a table of paths through folder_of and name_of, which cut a path at its last slash, and
 * checks the two halves together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/paths.h"

namespace {

TEST(Paths, SplitAtTheLastSlashAndTheRootKeepsIt) {
    struct PathCase {
        std::string path;
        std::string directory;
        std::string file;
    };
    // In "//tornval" the last slash is at index 1, yet the folder is a single "/".
    const std::vector<PathCase> cases = {
        {"/usr/games/tornval", "/usr/games", "tornval"},
        {"engines/tornval.exe", "engines", "tornval.exe"},
        {"/tornval", "/", "tornval"},
        {"/", "/", ""},
        {"//tornval", "/", "tornval"},
        {"/usr/games/", "/usr/games", ""},
        {"tornval", "", "tornval"},
        {"", "", ""},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(paths::folder_of(c.path), c.directory) << c.path;
        EXPECT_EQ(paths::name_of(c.path), c.file) << c.path;
    }
}

}  // namespace
