/*
 * Switches engines through the menu item with prepared dialog answers, and judges the result by
 * the log of what the started engines received, the transcript, the recorded messages and the
 * settings file. All tests but the last begin with start_playing, so the outgoing engine has
 * answered and has options to hand on; change_engine_to then makes the switch. The last starts the
 * windows directly on a program that is no engine. The log grows across all starts of a test, so a
 * run is found by its index, and wait_for_run must see it finish before its lines are compared.
 */
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <fstream>

#include "gui_fixture.h"
#include "settings/ini_file.h"

namespace {

// Game > Change engine...: the game goes from one engine to the next, and a
// program that is no engine never takes the place of one.
class EngineChangeTest : public WindowsFixture {
protected:
    // What each program started in this test received, in the order of their starts.
    [[nodiscard]] std::vector<std::vector<std::string>> runs() const {
        // The log is read afresh on each call. With no log file yet the loop ends at once and the
        // result is empty, so a count taken before the first start is 0.
        std::vector<std::vector<std::string>> result;
        std::ifstream in(log_path);
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("#argv0", 0) == 0) result.emplace_back();
            // The header line is skipped here as well, so a new run starts empty. Lines ahead of
            // the first header belong to no run, and back() must not be called on an empty vector.
            if (line.rfind('#', 0) == 0 || result.empty()) continue;
            // Only the text after the first tab is kept: "7<tab>st 15" gives "st 15".
            const std::size_t tab = line.find('\t');
            result.back().push_back(tab == std::string::npos ? line : line.substr(tab + 1));
        }
        return result;
    }
    // The run index counts from 0. The line must be the newest of that run when polled, not just
    // one among its lines, so pass the line after which the engine is sent nothing more.
    bool wait_for_run(std::size_t run, const std::string& last_line, int timeout_ms = 10000) {
        return wait_until(
            [&] {
                const auto all = runs();
                // The order matters: the size and emptiness checks guard the index and back()
                // while the run has not been logged yet.
                return all.size() > run && !all[run].empty() && all[run].back() == last_line;
            },
            timeout_ms);
    }
    // Reads the file, not the running program, so call save_settings first. A "?" means that the
    // key is missing.
    [[nodiscard]] std::string stored_engine_name() const {
        return IniFile::load(settings_path).read_string("frm_engine", "prog_name", "?");
    }
    // A started engine that has answered and has had its start-up exchange;
    // Knowledge 3 and 15 seconds chosen in the menus.
    void start_playing() {
        create_windows(default_parameters());
        // The start-up exchange goes out at the tenth tick; fewer would leave the engine without
        // its game and options.
        for (int tick = 0; tick < 10; ++tick) board->Timer1Timer();
        ASSERT_TRUE(let_engine_answer());
        item("N31")->trigger();
        item("N15sec1")->trigger();
        // The time is chosen after the style, so once "st 15" has arrived both are in the log and
        // cannot turn up among the lines a test counts later.
        ASSERT_TRUE(wait_until([&] { return !engine_received().empty() && engine_received().back() == "st 15"; }));
    }
    void change_engine_to(const QString& path) {
        // Set before the trigger, because the file dialog is asked for and answered while the menu
        // item runs.
        dialogs.open_answer = path;
        item("Changeengine1")->trigger();
    }
    // Searches every message recorded so far, so a test with several cases has to clear them in
    // between.
    [[nodiscard]] bool told(const QString& text) const {
        for (const RecordedDialogs::Message& message : dialogs.messages)
            if (message.text.contains(text)) return true;
        return false;
    }

    // The start-up exchange with the options chosen in start_playing.
    const std::vector<std::string> introduced = {"marlivant", "load lastgame.mvg", "style knowledge3", "st 15",
                                                 "getboard"};
};

TEST_F(EngineChangeTest, TheEngineSavesAndQuitsAndTheNextLoadsTheGameWithTheMenusOptions) {
    start_playing();
    // The engine's last line is its board, as the answer to the next getboard will be.
    ASSERT_TRUE(let_engine_answer());
    install_bundled_engine(QStringLiteral("other"));
    change_engine_to(directory.filePath(QStringLiteral("other")));
    ASSERT_EQ(dialogs.file_requests.size(), 1u);
    EXPECT_TRUE(dialogs.file_requests[0].executables_only);
    EXPECT_EQ(dialogs.file_requests[0].initial_directory, directory.path());

    // Run 0 is the engine of start_playing and run 1 the chosen one, whose introduction ends with
    // "getboard".
    ASSERT_TRUE(wait_for_run(1, "getboard"));
    const auto all = runs();
    ASSERT_EQ(all.size(), 2u);
    // The game saved as at close, its answer awaited, then quit.
    ASSERT_GE(all[0].size(), 4u);
    EXPECT_EQ(std::vector<std::string>(all[0].end() - 4, all[0].end()),
              (std::vector<std::string>{"save lastgame.mvg", "getmoves", "getboard", "quit"}));
    EXPECT_EQ(all[1], introduced);
    EXPECT_EQ(control<QLineEdit>("edit_prog_name")->text(), QStringLiteral("other"));

    // An engine's name is stored only once it has answered, so saving before this would still
    // write the earlier one.
    ASSERT_TRUE(wait_until([&] { return app->session().answered_as_engine(); }));
    ASSERT_TRUE(app->save_settings());
    EXPECT_EQ(stored_engine_name(), "other");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(EngineChangeTest, AProgramThatIsNoEngineGivesWayToTheEngineBeforeItWithItsGame) {
    const QString not_runnable = directory.filePath(QStringLiteral("notes.txt"));
    // A file created this way has no execute permission, so the start itself fails, unlike the two
    // programs below that run but do not answer as an engine.
    std::ofstream(not_runnable.toStdString()) << "not a program\n";
    struct Case {
        const char* what;
        QString program;
        QString told;
    };
    const std::vector<Case> cases = {
        {"cannot be started", not_runnable, QStringLiteral("notes.txt cannot be started")},
        {"cat echoes the handshake", QStringLiteral("/bin/cat"), QStringLiteral("/bin/cat is not an engine")},
        {"yes floods", QStringLiteral("/usr/bin/yes"), QStringLiteral("/usr/bin/yes is not an engine")},
    };
    for (const Case& c : cases) {
        start_playing();
        // Taken after start_playing, so it is the index of the engine that comes back; the failed
        // program adds no run. The first case counts 1 and looks at run 1, the second counts 3 and
        // looks at run 3.
        const std::size_t engine_runs = runs().size();
        change_engine_to(c.program);
        // The engine before it comes back, introduced as after a start.
        ASSERT_TRUE(wait_for_run(engine_runs, "getboard")) << c.what;
        EXPECT_EQ(runs()[engine_runs], introduced) << c.what;
        EXPECT_TRUE(told(c.told)) << c.what;
        EXPECT_TRUE(told(QStringLiteral("engine is started again with the game"))) << c.what;
        EXPECT_EQ(control<QLineEdit>("edit_prog_name")->text(), QStringLiteral("engine")) << c.what;
        ASSERT_TRUE(wait_until([&] { return app->session().answered_as_engine(); })) << c.what;
        ASSERT_TRUE(app->save_settings());
        EXPECT_EQ(stored_engine_name(), "engine") << c.what;
        destroy_windows();
        // The text about the engine being started again is the same in each case, so a message
        // left over would satisfy the next one.
        dialogs.messages.clear();
    }
}

// An engine that stopped reading gets the five seconds of a close for its
// save and three to quit, then is ended; the window answers throughout.
TEST_F(EngineChangeTest, AnEngineThatHangsIsEndedAfterTheWaitsAndTheNextStarts) {
    start_playing();
    install_bundled_engine(QStringLiteral("other"));
    (void)app->session().send("hang");
    // Taken after "hang" is sent, so that line stays out of the comparison.
    const std::size_t from = transcript_size();
    change_engine_to(directory.filePath(QStringLiteral("other")));
    // The waits of five and three seconds come first and would use up 8 of the default 10 seconds.
    ASSERT_TRUE(wait_for_run(1, "getboard", 20000));
    EXPECT_EQ(runs()[1], introduced);
    // Asked to save and to quit, then ended: the "kill" stands between the
    // quit and the next engine's handshake.
    std::vector<std::string> seen;
    for (std::size_t i = from; i < transcript_size(); ++i)
        if (transcript().line(i) == "kill" || transcript().line(i).rfind(">> ", 0) == 0)
            seen.push_back(transcript().line(i));
    // Only the first six lines count, as the new engine's further introduction follows them. With
    // fewer than six the min keeps the range inside the vector, and the comparison fails in the
    // ordinary way.
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + std::min<std::ptrdiff_t>(6, std::ssize(seen))),
              (std::vector<std::string>{">> save lastgame.mvg\n", ">> getmoves\n", ">> getboard\n", ">> quit\n", "kill",
                                        ">> marlivant\n"}));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(EngineChangeTest, ARefusedSaveLeavesTheEngineInPlace) {
    start_playing();
    install_bundled_engine(QStringLiteral("other"));
    const std::size_t received = engine_received().size();
    change_engine_to(directory.filePath(QStringLiteral("other")));
    engine_writes("error (cannot save): lastgame.mvg: Read-only file system");
    // The line is written but not yet read, since no events have been processed since.
    ASSERT_EQ(dialogs.messages.size(), 0u) << "told once the reading is over";
    ASSERT_TRUE(wait_until([&] { return !dialogs.messages.empty(); }));
    EXPECT_TRUE(dialogs.messages[0].text.contains("the game could not be saved"));
    EXPECT_TRUE(dialogs.messages[0].text.contains("Read-only file system"));
    // That no "quit" follows cannot be waited for, so this leaves time for one to arrive before
    // the lines are compared.
    QTest::qWait(300);
    const std::vector<std::string> lines = engine_received();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(received), lines.end()),
              (std::vector<std::string>{"save lastgame.mvg", "getmoves", "getboard"}));
    EXPECT_TRUE(app->session().running());
    EXPECT_EQ(control<QLineEdit>("edit_prog_name")->text(), QStringLiteral("engine"));
}

TEST_F(EngineChangeTest, AProgramThatIsNoEngineIsReportedOfferedTornvalAndNeverStored) {
    install_bundled_engine();
    struct Case {
        std::string program;
        bool take_tornval;
    };
    const std::vector<Case> cases = {{"/bin/cat", false}, {"/usr/bin/yes", false}, {"/bin/cat", true}};
    for (const Case& c : cases) {
        // Set before the windows exist, because the question may come at any time after the start.
        dialogs.answer_yes = c.take_tornval;
        const std::size_t engine_runs = runs().size();
        create_windows({c.program});
        // These programs do start, so they are found out only by their output or silence; the
        // question therefore has to be waited for.
        ASSERT_TRUE(wait_until([&] { return !dialogs.questions.empty(); }, 10000)) << c.program;
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.program;
        EXPECT_TRUE(dialogs.messages[0].text.contains(QString::fromStdString(c.program + " is not an engine")))
            << c.program;
        EXPECT_TRUE(dialogs.messages[0].text.contains("error (not an engine): ")) << c.program;
        EXPECT_TRUE(dialogs.questions[0].text.contains(directory.filePath(QStringLiteral("tornval")))) << c.program;
        if (c.take_tornval) {
            // Started, introduced at the tenth tick as ever, and kept.
            EXPECT_EQ(control<QLineEdit>("edit_prog_name")->text(), QStringLiteral("tornval"));
            for (int tick = 0; tick < 10; ++tick) board->Timer1Timer();
            ASSERT_TRUE(wait_for_run(engine_runs, "getboard"));
            // No menu was touched here, so the options are the defaults, knowledge 1 and 7
            // seconds, and not those in introduced.
            EXPECT_EQ(runs()[engine_runs], (std::vector<std::string>{"marlivant", "load lastgame.mvg",
                                                                     "style knowledge1", "st 7", "getboard"}));
            ASSERT_TRUE(wait_until([&] { return app->session().answered_as_engine(); }));
        } else {
            // With the offer declined no engine runs, and one tick is enough for the title to show
            // it.
            board->Timer1Timer();
            EXPECT_TRUE(board->windowTitle().endsWith(QStringLiteral("(engine stopped)")))
                << board->windowTitle().toStdString();
        }
        ASSERT_TRUE(app->save_settings());
        // Accepted or declined, the bundled engine is what gets stored, never the program that
        // failed.
        EXPECT_EQ(stored_engine_name(), "tornval") << c.program;
        destroy_windows();
        dialogs.messages.clear();
        dialogs.questions.clear();
    }
}

}  // namespace
