/*
 * Starts the windows with engines that can or cannot be started and checks which one the settings
 * file then names. A test writes the file first if it needs a stored engine, creates the windows
 * with a path or with none, calls save_settings, and reads the result through stored_engine. The
 * console fields show the engine asked for or accepted, which may differ from the stored one.
 */
#include <QLineEdit>
#include <fstream>

#include "gui_fixture.h"
#include "settings/ini_file.h"

namespace {

// An engine that cannot be started never becomes the stored engine, and
// the user is offered the engine that comes with the board.
class EngineLockout : public WindowsFixture {
protected:
    // Gives folder and name as the file holds them now; "?" stands for a missing key.
    [[nodiscard]] std::pair<std::string, std::string> stored_engine() const {
        const IniFile file = IniFile::load(settings_path);
        return {file.read_string("frm_engine", "prog_dir", "?"), file.read_string("frm_engine", "prog_name", "?")};
    }
    // Neither folder is ever created, so no program under this path can start.
    const std::string missing_folder = directory.filePath(QStringLiteral("no/such")).toStdString();
};

TEST_F(EngineLockout, ABadEngineOnTheCommandLineLeavesTheStoredEngine) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // windows read it.
    std::ofstream(settings_path) << "[frm_engine]\nprog_dir=/opt/engines\nprog_name=good-engine\n";
    struct Case {
        const char* what;
        std::string engine;
    };
    const std::vector<Case> cases = {
        {"a folder that does not exist", missing_folder + "/engine"},
        {"a program that does not exist", directory.filePath(QStringLiteral("missing")).toStdString()},
    };
    for (const Case& c : cases) {
        create_windows({c.engine});
        // The console shows what was asked for; the file keeps what worked.
        EXPECT_EQ(control<QLineEdit>("edit_prog_name")->text().toStdString(), c.engine.substr(c.engine.rfind('/') + 1))
            << c.what;
        // The file is not rewritten between the cases, so the second starts from what the first
        // one saved.
        ASSERT_TRUE(app->save_settings()) << c.what;
        EXPECT_EQ(stored_engine(), (std::pair<std::string, std::string>{"/opt/engines", "good-engine"})) << c.what;
        destroy_windows();
    }
}

TEST_F(EngineLockout, WithNoStoredEngineTheBundledOneIsStored) {
    // No settings file was written, so there is no earlier engine to keep. The bundled one is
    // stored although it is not installed here.
    create_windows({missing_folder + "/engine"});
    ASSERT_TRUE(app->save_settings());
    EXPECT_EQ(stored_engine(), (std::pair<std::string, std::string>{directory.path().toStdString(), "tornval"}));
}

TEST_F(EngineLockout, AStoredEngineThatNoLongerStartsIsNotStoredAgain) {
    std::ofstream(settings_path) << "[frm_engine]\nprog_dir=" << missing_folder << "\nprog_name=engine\n";
    // With no path given, the engine comes from the settings file.
    create_windows({});
    ASSERT_TRUE(app->save_settings());
    EXPECT_EQ(stored_engine(), (std::pair<std::string, std::string>{directory.path().toStdString(), "tornval"}));
}

TEST_F(EngineLockout, AWorkingEngineOnTheCommandLineIsStoredOnceItHasAnswered) {
    std::ofstream(settings_path) << "[frm_engine]\nprog_dir=/opt/engines\nprog_name=good-engine\n";
    create_windows(default_parameters());
    // Started, not yet answered: not yet the engine.
    ASSERT_TRUE(app->save_settings());
    EXPECT_EQ(stored_engine(), (std::pair<std::string, std::string>{"/opt/engines", "good-engine"}));
    // The answer is all that changes between the two saves, and it alone turns the stored engine
    // from good-engine to this one.
    ASSERT_TRUE(let_engine_answer());
    ASSERT_TRUE(app->save_settings());
    EXPECT_EQ(stored_engine(), (std::pair<std::string, std::string>{directory.path().toStdString(), "engine"}));
}

TEST_F(EngineLockout, AFailedStartOffersTheBundledEngineWhichStartsWhenAccepted) {
    install_bundled_engine();
    // Must precede create_windows: a start that fails outright is asked about before that call
    // returns, which is why the count below needs no waiting.
    dialogs.answer_yes = true;
    create_windows({missing_folder + "/engine"});
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_TRUE(dialogs.questions[0].text.contains(directory.filePath(QStringLiteral("tornval"))));
    EXPECT_EQ(control<QLineEdit>("edit_prog_dir")->text(), directory.path());
    EXPECT_EQ(control<QLineEdit>("edit_prog_name")->text(), QStringLiteral("tornval"));
    // The bundled engine got the handshake, and is what the next run starts.
    ASSERT_TRUE(wait_for_engine_lines(1));
    EXPECT_EQ(engine_received().front(), "marlivant");
    ASSERT_TRUE(app->save_settings());
    EXPECT_EQ(stored_engine(), (std::pair<std::string, std::string>{directory.path().toStdString(), "tornval"}));
}

TEST_F(EngineLockout, TheOfferDeclinedChangesNothingAndTheBundledEngineIsNotOfferedForItself) {
    create_windows({missing_folder + "/engine"});
    ASSERT_EQ(dialogs.questions.size(), 1u);
    // The field still holds the folder asked for, not that of the bundled engine.
    EXPECT_EQ(control<QLineEdit>("edit_prog_dir")->text().toStdString(), missing_folder);
    destroy_windows();
    // Cleared so that the final check speaks of the second start alone.
    dialogs.questions.clear();
    // tornval itself is missing: nothing else to offer.
    create_windows({directory.filePath(QStringLiteral("tornval")).toStdString()});
    EXPECT_TRUE(dialogs.questions.empty());
}

}  // namespace
