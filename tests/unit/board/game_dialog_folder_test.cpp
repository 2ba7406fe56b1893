/*
 * Checks which folder a game dialog starts in, given the candidate folders and whether the
 * engine's own can be written to.
 */
#include "board/game_dialog_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(GameDialogFolder, AWritableEngineFolderFirstThenTheLastUsedThenDocumentsThenHome) {
    struct Case {
        const char* what;
        GameDialogFolders folders;
        std::string chosen;
    };
    // Each row lists the engine folder, its writable flag, then the last used, documents and home
    // folders. An empty string passes the choice on to the next candidate.
    const std::vector<Case> cases = {
        {"a portable engine's folder", {"/opt/m", true, "/home/u/games", "/home/u/Documents", "/home/u"}, "/opt/m"},
        {"an installed engine: the folder last used",
         {"/usr/games", false, "/home/u/games", "/home/u/Documents", "/home/u"},
         "/home/u/games"},
        {"an installed engine, nothing used yet: documents",
         {"/usr/games", false, "", "/home/u/Documents", "/home/u"},
         "/home/u/Documents"},
        {"no documents folder: home", {"/usr/games", false, "", "", "/home/u"}, "/home/u"},
        {"a last folder without documents", {"/usr/games", false, "/tmp/g", "", "/home/u"}, "/tmp/g"},
    };
    for (const Case& c : cases) EXPECT_EQ(choose_game_dialog_folder(c.folders), c.chosen) << c.what;
}

}  // namespace
