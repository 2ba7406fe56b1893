/*
 * Runs the whole application in a temporary folder, calls the board's load, save and timer slots
 * directly, and reads the outcome from the echoed commands, the recorded dialog requests and
 * messages, and the settings file. A further run of the program is played by destroying the
 * windows and creating them again, so anything that must outlive a run is saved first.
 */
#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <fstream>

#include "gui_fixture.h"
#include "settings/ini_file.h"
#include "support/scoped_environment.h"

namespace {

// Saved games: opened from the command line, the folder the dialogs open
// in, and the engine's refusals shown on the board.
class GameFiles : public WindowsFixture {
protected:
    void tick(int times) {
        // The fixture switches polling off, so the board's timer work happens just as often as a
        // test asks for it here.
        for (int i = 0; i < times; ++i) board->Timer1Timer();
    }
    [[nodiscard]] QString make_folder(const char* name) const {
        const QString folder = directory.filePath(QString::fromLatin1(name));
        QDir().mkpath(folder);
        return folder;
    }
    // No such file exists, which leaves the dialogs without a usable engine folder and makes them
    // fall back on other places.
    const std::string missing_engine = directory.filePath(QStringLiteral("no/such/engine")).toStdString();
};

TEST_F(GameFiles, AGameToOpenIsLoadedByTheBundledEngineOfItsGameAfterTheStartUpCommands) {
    struct Case {
        const char* text;
        QString engine;
        const char* game_item;
    };
    // The first text has no tags and is expected to open as chess; in the second the GameType tag
    // leads to checkers and so to the other engine.
    const Case cases[] = {
        {"1. e4 e5 *\n", QStringLiteral("tornval"), "chess1"},
        {"[GameType \"21\"]\n\n1. 11-15 23-19 *\n", QStringLiteral("tornval-checkers"), "checkers1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        install_bundled_engine(c.engine);
        // The stored settings name a different folder and engine, so the fields checked below
        // can't hold the bundled one by chance. The temporary stream closes at the end of the
        // statement, so the file is complete before the windows read it.
        std::ofstream(settings_path) << "[frm_engine]\nprog_dir=/opt/engines\nprog_name=good-engine\n"
                                        "[Form_option]\ngame_type=chess\n";
        const QString game = directory.filePath(QStringLiteral("my game.mvg"));
        std::ofstream(game.toStdString()) << c.text;
        create_windows({}, game.toStdString());
        EXPECT_EQ(control<QLineEdit>("edit_prog_dir")->text(), directory.path());
        EXPECT_EQ(control<QLineEdit>("edit_prog_name")->text(), c.engine);
        EXPECT_TRUE(item(c.game_item)->isChecked());
        const std::size_t before = transcript_size();
        tick(10);
        const std::vector<std::string> sent = echoed_commands(before);
        // The comparison of the tail steps back three entries from the end, which is valid only
        // with at least three commands.
        ASSERT_GE(sent.size(), 3u);
        EXPECT_EQ(sent.front(), "load lastgame.mvg");
        EXPECT_EQ(std::vector<std::string>(sent.end() - 3, sent.end()),
                  (std::vector<std::string>{"getboard", "load " + game.toStdString(), "getboard"}));
        tick(10);
        EXPECT_EQ(echoed_commands(before).size(), sent.size()) << "the game is loaded once";
        // Opening a game makes neither its engine nor its game type the stored ones.
        ASSERT_TRUE(app->save_settings());
        const IniFile saved = IniFile::load(settings_path);
        EXPECT_EQ(saved.read_string("frm_engine", "prog_name", ""), "good-engine");
        EXPECT_EQ(saved.read_string("Form_option", "game_type", ""), "chess");
        // Each case needs a program of its own, and this one has to be gone before the next case
        // writes new settings to the same path.
        destroy_windows();
    }
}

TEST_F(GameFiles, AnEngineGivenWithTheGameToOpenPlaysIt) {
    const QString game = directory.filePath(QStringLiteral("g.mvg"));
    // The engine comes from the parameters and no bundled one is installed, so the name in the
    // field shows that the given engine was kept for the game.
    create_windows(default_parameters(), game.toStdString());
    EXPECT_EQ(control<QLineEdit>("edit_prog_name")->text(), QStringLiteral("engine"));
    tick(10);
    EXPECT_EQ(echoed_commands().back(), "getboard");
    EXPECT_EQ(echoed_commands().at(echoed_commands().size() - 2), "load " + game.toStdString());
}

TEST_F(GameFiles, WithAnUnwritableEngineFolderTheDialogsOpenWhereAGameWasLastChosen) {
    const QString home = make_folder("home");
    // Qt finds the Documents folder through HOME and the user-dirs.dirs file under
    // XDG_CONFIG_HOME, so both are controlled to keep the real user's folders out of the test.
    const ScopedEnvironment home_variable("HOME", home.toUtf8().constData());
    const ScopedEnvironment config_variable("XDG_CONFIG_HOME", nullptr);
    const QString games = make_folder("games");
    create_windows({missing_engine});
    dialogs.save_answer = games + QStringLiteral("/first");
    board->SaveGameAs1Click();
    // The second save shows what the first one left behind: request 0 opens in home with nothing
    // remembered yet, request 1 in games, the folder of the answer "games/first".
    board->SaveGameAs1Click();
    ASSERT_EQ(dialogs.file_requests.size(), 2u);
    EXPECT_EQ(dialogs.file_requests[0].initial_directory, home) << "no Documents folder in this home";
    EXPECT_EQ(dialogs.file_requests[1].initial_directory, games);
    ASSERT_TRUE(app->save_settings());
    destroy_windows();

    // The next run remembers it, for both dialogs.
    dialogs.file_requests.clear();
    create_windows({missing_engine});
    board->Loadgameas1Click();
    ASSERT_EQ(dialogs.file_requests.size(), 1u);
    EXPECT_EQ(dialogs.file_requests[0].initial_directory, games);
    EXPECT_EQ(dialogs.file_requests[0].filter, QStringLiteral("Games (*.mvg *.pgn *.pdn);;All files (*)"));
    destroy_windows();

    // A remembered folder that is gone gives way to Documents.
    QDir(games).removeRecursively();
    const QString documents = make_folder("home/Documents");
    dialogs.file_requests.clear();
    create_windows({missing_engine});
    board->Loadgameas1Click();
    ASSERT_EQ(dialogs.file_requests.size(), 1u);
    EXPECT_EQ(dialogs.file_requests[0].initial_directory, documents);
}

TEST_F(GameFiles, ASaveOrLoadTheEngineRefusesIsShownOnTheBoard) {
    create_windows(default_parameters());
    dialogs.save_answer = QStringLiteral("/usr/games/mygame");
    board->SaveGameAs1Click();
    // An unrelated line comes in between, so the refusal has to be recognised even when it isn't
    // the first thing the engine writes after the save.
    engine_writes("# thinking");
    engine_writes("error (cannot save): cannot write /usr/games/mygame.mvg");
    ASSERT_TRUE(wait_until([&] { return !dialogs.messages.empty(); }));
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Save game as"));
    EXPECT_TRUE(
        dialogs.messages[0].text.contains(QStringLiteral("error (cannot save): cannot write /usr/games/mygame.mvg")))
        << dialogs.messages[0].text.toStdString();

    const QString game = directory.filePath(QStringLiteral("broken.mvg"));
    std::ofstream(game.toStdString()) << "not a game\n";
    dialogs.open_answer = game;
    board->Loadgameas1Click();
    engine_writes("error (cannot load): cannot read " + game.toStdString());
    // Two, because the message of the refused save is still in the list.
    ASSERT_TRUE(wait_until([&] { return dialogs.messages.size() == 2; }));
    EXPECT_EQ(dialogs.messages[1].caption, QStringLiteral("Load game as"));
    EXPECT_TRUE(dialogs.messages[1].text.contains(QStringLiteral("error (cannot load)")));
}

TEST_F(GameFiles, AnErrorAnsweringALaterCommandIsNotTakenForARefusedSave) {
    create_windows(default_parameters());
    dialogs.save_answer = directory.filePath(QStringLiteral("g"));
    board->SaveGameAs1Click();
    // The go is sent after the save, so the error that follows belongs to it and must not raise a
    // "Save game as" message.
    board->Go1Click();
    engine_writes("error (not your turn): go");
    // A predicate that never holds turns this into a plain 100 ms run of the event loop, time
    // enough for a wrong message to appear. The result is false by design and is ignored.
    wait_until([] { return false; }, 100);
    EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
