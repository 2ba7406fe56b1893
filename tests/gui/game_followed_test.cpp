// The board and the window Moves and analysis follow the game the engine
// plays: the variant it names, a new game, a load, a paste, and the engine
// waiting after Past moves.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTableWidget>
#include <QSignalSpy>
#include <QTest>

#include "board/analysis_window.h"
#include "board/score_graph.h"
#include "windows/elided_label.h"
#include "gui_fixture.h"
#include "settings/settings.h"

namespace {

// Each test begins with the windows open on the scripted engine and polling off. Most engine lines
// are handed in through engine_writes, so their order and moment are the test's own.
class GameFollowed : public WindowsFixture {
protected:
    void SetUp() override {
        WindowsFixture::SetUp();
        // Has to follow the base SetUp, which sets the engine path that default_parameters()
        // returns.
        create_windows(default_parameters());
        window = &app->analysis();
        board->Timer1Timer();  // the caption becomes the engine's name
    }
    void send(const std::string& command) { (void)app->session().send(command); }
    // Fills the window with a game: its moves, thinking, a hint and its end.
    void show_a_game() {
        window->show();
        engine_writes("position rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2");
        engine_writes("# notation 2 1. e4 e5");
        engine_writes("# depth 4 score cp 25 nodes 100 nps 1000 pv g1f3");
        engine_writes("move g1f3");
        // The hint is asked for before its answer is written, the order in which it happens with a
        // real engine.
        window->hint_clicked();
        engine_writes("# hint Nc6");
        engine_writes("# end Checkmate: White wins");
        // Proves that there is something to clear, or the later check for a clean window would
        // pass for nothing. A failed ASSERT leaves only this function, so the caller has to look
        // at HasFatalFailure().
        ASSERT_EQ(window->hint_label()->text(), QStringLiteral("Nc6"));
        ASSERT_EQ(window->thinking_table()->rowCount(), 1);
        ASSERT_EQ(window->move_table()->rowCount(), 1);
    }
    void expect_window_clean(const char* after) const {
        EXPECT_EQ(window->thinking_table()->rowCount(), 0) << after;
        EXPECT_EQ(window->move_table()->rowCount(), 0) << after;
        EXPECT_EQ(window->hint_label()->text(), QString()) << after;
        EXPECT_EQ(window->end_label()->text(), QString()) << after;
        // A cleared graph isn't an empty list: it holds one entry without a score.
        EXPECT_EQ(window->score_graph()->scores(), (std::vector<std::optional<int>>{std::nullopt})) << after;
    }
    // Points into the application and doesn't own the window; it is valid from SetUp until the
    // windows are destroyed.
    AnalysisWindow* window = nullptr;
};

TEST_F(GameFollowed, TheBoardDrawsTheGameTheEngineSaysItPlays) {
    // Starts from chess so that the checkers line is a real change; a variant already on the board
    // sends nothing, as the end of this test shows.
    board->set_game_type("chess");
    const std::size_t before = transcript_size();
    engine_writes("# variant checkers");
    EXPECT_EQ(board->game_type(), "checkers");
    EXPECT_TRUE(item("checkers1")->isChecked());
    EXPECT_FALSE(item("chess1")->isChecked());
    EXPECT_EQ(echoed_commands(before), std::vector<std::string>{"getboard"}) << "drawn again with its pieces";
    // The old pieces are dropped at once, and the board stays empty until a position for the new
    // game arrives.
    EXPECT_TRUE(board->board_text().empty());
    settings::Settings value;
    board->gather_settings(value);
    EXPECT_EQ(value.game_type, "checkers") << "saved as played";

    engine_writes("# variant chess");
    EXPECT_EQ(board->game_type(), "chess");
    EXPECT_TRUE(item("chess1")->isChecked());

    // The same game again, and a game no board draws, change nothing.
    const std::size_t later = transcript_size();
    engine_writes("# variant chess");
    engine_writes("# variant xiangqi");
    // Without the leading "# " the line doesn't name a game; if it did, the board would now switch
    // to checkers.
    engine_writes("variant checkers");
    EXPECT_EQ(board->game_type(), "chess");
    EXPECT_TRUE(echoed_commands(later).empty());
}

TEST_F(GameFollowed, TheBoardTicksRightAfterEachReadingOfTheSession) {
    // The fixture turned polling off, and this test needs the real readings.
    board->set_polling(true);
    // The spy and the tick count are taken one after the other with no event loop in between, so
    // both start from the same moment.
    QSignalSpy readings(&app->session(), &EngineSession::read_tick);
    const std::uint32_t before = board->poller().tick_count();
    // A position the engine writes is drawn by the ticks that follow the readings.
    (void)app->session().send("say position 4k3/8/8/8/8/8/8/4K3 w");
    ASSERT_TRUE(wait_until([&] { return board->board_text() == "4k3/8/8/8/8/8/8/4K3"; }));
    // The difference of two unsigned counts stays right even if the counter wraps, so it can be
    // compared with the number of readings directly.
    EXPECT_EQ(board->poller().tick_count() - before, static_cast<std::uint32_t>(readings.count()))
        << "one tick for each reading, none between";
}

TEST_F(GameFollowed, AnEngineThatNeverSaysLeavesTheGameTypeToTheMenu) {
    item("checkers1")->trigger();
    EXPECT_EQ(board->game_type(), "checkers");
    engine_writes("position 8/8/8/8/8/8/8/8 w");
    // The line mentions chess, but only as part of a version text, so the checkers chosen in the
    // menu must stay.
    engine_writes("# tornval 1.0.0 (chess)");
    EXPECT_EQ(board->game_type(), "checkers");
}

TEST_F(GameFollowed, NewALoadAPasteAndAnotherGameLeaveTheMovesWindowClean) {
    struct Case {
        const char* what;
        std::function<void()> action;
    };
    // The actions are lambdas, so each runs only after the window has been filled for it. "another
    // game" picks the opposite of the game on the board, since naming the same one again would
    // change nothing and leave the window full.
    const std::vector<Case> cases = {
        {"New", [&] { board->New1Click(); }},
        {"Past moves",
         [&] {
             QGuiApplication::clipboard()->setText(QStringLiteral("e2e4 e7e5"));
             board->Load1Click();
         }},
        {"Past position",
         [&] {
             QGuiApplication::clipboard()->setText(QStringLiteral("4k3/8/8/8/8/8/8/4K3"));
             board->Pastposition1Click();
         }},
        {"another game",
         [&] { engine_writes(std::string("# variant ") + (board->game_type() == "chess" ? "checkers" : "chess")); }},
        {"Load game as",
         [&] {
             const QString file = directory.filePath(QStringLiteral("g.mvg"));
             // Just creates an empty file for the dialog to return; the temporary QFile closes it
             // at the end of the statement.
             QFile(file).open(QIODevice::WriteOnly);
             dialogs.open_answer = file;
             board->Loadgameas1Click();
         }},
    };
    for (const Case& c : cases) {
        // Filled again for every case, so a clean window can't be left over from the case before.
        show_a_game();
        if (HasFatalFailure()) return;
        c.action();
        expect_window_clean(c.what);
    }
}

TEST_F(GameFollowed, AfterPastMovesTheTitleSaysTheEngineWaitsUntilGoOrNew) {
    const QString waits = QStringLiteral("engine (engine waits: Game > Go)");
    auto paste = [&] {
        QGuiApplication::clipboard()->setText(QStringLiteral("e2e4 e7e5"));
        board->Load1Click();
    };
    ASSERT_EQ(board->windowTitle(), QStringLiteral("engine"));
    paste();
    EXPECT_EQ(board->windowTitle(), waits);
    EXPECT_TRUE(board->engine_waits());
    // A tick also sets the caption, as SetUp relies on, so it could overwrite the note about
    // waiting.
    board->Timer1Timer();
    EXPECT_EQ(board->windowTitle(), waits) << "the ticks keep it";
    board->Go1Click();
    EXPECT_EQ(board->windowTitle(), QStringLiteral("engine"));

    paste();
    board->New1Click();
    EXPECT_EQ(board->windowTitle(), QStringLiteral("engine"));

    // Waiting is now reached through the menu instead of a paste, and the same title is expected.
    item("Force1")->trigger();
    EXPECT_EQ(board->windowTitle(), waits) << "Stop makes the engine play no side too";
    const QString file = directory.filePath(QStringLiteral("g.mvg"));
    QFile(file).open(QIODevice::WriteOnly);
    dialogs.open_answer = file;
    // Loading neither sets nor clears the waiting state: here it was on and stays on until Go.
    board->Loadgameas1Click();
    EXPECT_EQ(board->windowTitle(), waits) << "an engine playing no side goes on so with a loaded game";
    board->Go1Click();
    EXPECT_EQ(board->windowTitle(), QStringLiteral("engine"));
}

TEST_F(GameFollowed, AnEngineStartedAgainPlaysAndTheWindowForgetsTheLastOne) {
    window->show();
    // The refusal makes the window fall back from "notation" to "getmoves", which gives the
    // restart below something to forget.
    engine_writes("error (unknown command): notation");
    engine_writes("moves e2e4");
    ASSERT_EQ(window->state().move_list_command(), "getmoves");
    QGuiApplication::clipboard()->setText(QStringLiteral("e2e4"));
    board->Load1Click();
    ASSERT_TRUE(board->engine_waits());
    // Killed and started in the same session, with the windows kept, so everything learned about
    // the old engine has to be reset by the start itself.
    app->session().kill();
    ASSERT_TRUE(app->session().start());
    EXPECT_FALSE(board->engine_waits());
    EXPECT_EQ(board->windowTitle(), QStringLiteral("engine"));
    // Back to the first choice, as the new engine hasn't refused it.
    EXPECT_EQ(window->state().move_list_command(), "notation");
    EXPECT_EQ(window->move_table()->rowCount(), 0);
}

TEST_F(GameFollowed, AHintAskedWhileTheEngineThinksComesAfterItsMove) {
    window->show();
    window->hint_clicked();
    // This error postpones the hint instead of refusing it: the label shows the waiting text and
    // the request is kept until a move comes.
    engine_writes("error (thinking): hint waits until the engine has moved");
    EXPECT_EQ(window->hint_label()->text(), QString::fromLatin1(AnalysisWindow::HINT_WAITING));
    const std::size_t before = transcript_size();
    engine_writes("move e7e5");
    const std::vector<std::string> sent = echoed_commands(before);
    // Searched for anywhere in the list, because the move may lead to other commands as well.
    EXPECT_NE(std::find(sent.begin(), sent.end(), "hint"), sent.end()) << "asked again after the move";
    engine_writes("# hint Nf3");
    EXPECT_EQ(window->hint_label()->text(), QStringLiteral("Nf3"));
}

}  // namespace
