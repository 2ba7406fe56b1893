/*
 * Drives the moves and analysis window against a scripted engine and checks both what it shows and
 * what it sends. Commands go out through the app's session; a line sent with "say" comes back as
 * engine output, which the window then reads while it is open. Tests take the transcript size
 * before an action and compare the commands echoed after it, while engine answers arrive later and
 * are awaited with wait_until. Where a test restarts the windows, it must fetch the window pointer
 * again.
 */
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <optional>

#include "board/analysis_window.h"
#include "board/score_graph.h"
#include "gui_fixture.h"
#include "settings/settings.h"
#include "windows/elided_label.h"

namespace {

// Piece placement only, without side to move; the test that uses it appends " w" itself.
constexpr const char* AFTER_E4_E5 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR";

class AnalysisWindowTest : public WindowsFixture {
protected:
    void SetUp() override {
        WindowsFixture::SetUp();
        create_windows(default_parameters());
        window = &app->analysis();
    }
    // Sends a command through the session, as the board's own commands go.
    void send(const std::string& command) { (void)app->session().send(command); }
    // Looks for the command anywhere after first, so other commands sent in the same stretch don't
    // matter; tests that need the exact sequence compare echoed_commands directly.
    bool sent_since(std::size_t first, const std::string& command) const {
        const std::vector<std::string> commands = echoed_commands(first);
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    }
    // A table cell that was never filled has no item, so a null pointer reads as empty text and
    // wait loops can poll cells before they exist.
    [[nodiscard]] QString move_text(int row, int column) const {
        const QTableWidgetItem* item = window->move_table()->item(row, column);
        return item ? item->text() : QString();
    }
    // Borrowed from app: destroy_windows ends its life, and a test that creates windows again must
    // set it anew.
    AnalysisWindow* window = nullptr;
};

TEST_F(AnalysisWindowTest, ViewMenuStandsBetweenOptionsAndHelpAndCtrlMOpensAndClosesTheWindow) {
    QStringList titles;
    for (QAction* action : board->menuBar()->actions()) titles << action->text();
    EXPECT_EQ(titles, (QStringList{"Game", "Options", "View", "Help"}));
    QAction* open = item("Movesandanalysis1");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), QStringLiteral("Moves and analysis"));
    EXPECT_EQ(open->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));

    EXPECT_FALSE(window->isVisible());
    const std::size_t before = transcript_size();
    open->trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Moves and analysis"));
    // The exact comparison also shows that opening sends nothing besides the one request for the
    // moves.
    EXPECT_EQ(echoed_commands(before), std::vector<std::string>{"notation"}) << "asked through the session";
    open->trigger();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(AnalysisWindowTest, ClosedItReadsNothingAndSendsNothing) {
    const std::size_t before = transcript_size();
    send("e2e4");
    send("getboard");
    send("say # depth 3 score cp 20 nodes 100 nps 1000 pv e7e5");
    // The three echoed commands can't reach five entries alone, so this waits until engine output
    // has come in too and the closed window had something to ignore.
    ASSERT_TRUE(wait_until([&] { return transcript_size() >= before + 5; }));
    // Nothing signals that a window stayed idle, so the test leaves it time in which a wrong
    // command or update would show.
    QTest::qWait(300);
    EXPECT_EQ(echoed_commands(before),
              (std::vector<std::string>{"e2e4", "getboard", "say # depth 3 score cp 20 nodes 100 nps 1000 pv e7e5"}));
    EXPECT_TRUE(window->state().thinking().empty());
    EXPECT_TRUE(window->state().moves().moves.empty());
}

TEST_F(AnalysisWindowTest, ShowsTheMovesTheThinkingAndGoesToAClickedMove) {
    // Both moves are made while the window is closed, so the list seen later must come from the
    // request made on opening, not from following the game.
    send("e2e4");
    send("e7e5");
    window->show();
    ASSERT_TRUE(wait_until([&] { return window->state().moves().moves.size() == 2; }));
    EXPECT_EQ(move_text(0, 0), QStringLiteral("e2e4"));
    EXPECT_EQ(move_text(0, 1), QStringLiteral("e7e5"));
    // Moves fill the table two to a row: the second move, index 1, stands in row 0, column 1.
    EXPECT_EQ(window->move_table()->currentRow(), 0);
    EXPECT_EQ(window->move_table()->currentColumn(), 1) << "the current move is marked";

    send(std::string("say position ") + AFTER_E4_E5 + " w");
    send("say # depth 7 score cp 35 nodes 5000 nps 250000 pv g1f3 b8c6");
    ASSERT_TRUE(wait_until([&] { return window->thinking_table()->rowCount() == 1; }));
    // The 35 hundredths of a pawn from the report are shown in pawns, with a sign and two
    // decimals.
    EXPECT_EQ(window->thinking_table()->item(0, 1)->text(), QStringLiteral("+0.35"));
    EXPECT_EQ(window->thinking_table()->item(0, 4)->text(), QStringLiteral("g1f3 b8c6"));

    const std::size_t before = transcript_size();
    window->move_clicked(0, 0);
    // Moves are numbered from 1, so row 0, column 0 becomes "goto 1"; getboard then fetches the
    // position reached.
    EXPECT_EQ(echoed_commands(before), (std::vector<std::string>{"goto 1", "getboard"}));
    // The board's timer is the fixture's to tick: each wait ticks it once.
    ASSERT_TRUE(wait_until([&] {
        board->Timer1Timer();
        return board->board_text().rfind("rnbqkbnr/pppppppp/8/8/4P3/8/", 0) == 0;
    }));
    ASSERT_TRUE(wait_until([&] { return window->state().moves().current == 1; }));
    EXPECT_EQ(window->move_table()->currentColumn(), 0);
    EXPECT_EQ(move_text(0, 1), QStringLiteral("e7e5")) << "the moves after the current one stay";
}

TEST_F(AnalysisWindowTest, AClickOnAnEmptyCellSendsNothing) {
    send("e2e4");
    window->show();
    ASSERT_TRUE(wait_until([&] { return window->state().moves().moves.size() == 1; }));
    const std::size_t before = transcript_size();
    window->move_clicked(0, 1);
    // Row 5 doesn't exist at all, while row 0, column 1 is the free half of an existing row; both
    // must be harmless.
    window->move_clicked(5, 0);
    EXPECT_TRUE(echoed_commands(before).empty());
}

TEST_F(AnalysisWindowTest, HintButtonAsksTheEngineAndShowsItsAnswerOrItsError) {
    window->show();
    const std::size_t before = transcript_size();
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("hint_button")), Qt::LeftButton);
    EXPECT_TRUE(sent_since(before, "hint"));
    // The scripted engine knows no hint and says so.
    ASSERT_TRUE(wait_until([&] { return window->hint_label()->full_text().startsWith(QStringLiteral("error")); }));
    // The engine takes its input in order, so this line comes out ahead of the error that the next
    // click's own request brings.
    send("say # hint Nf3");
    window->hint_clicked();
    ASSERT_TRUE(wait_until([&] { return window->hint_label()->full_text() == QStringLiteral("Nf3"); }));
}

TEST_F(AnalysisWindowTest, ALongHintIsCutShortAndNeverWidensTheWindow) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Taken only after the window is exposed, when its layout has settled, so a later difference
    // can only come from the hint.
    const QSize size = window->size();
    const std::string hint = "Nf3 " + std::string(400, 'x');
    send("say # hint " + hint);
    window->hint_clicked();
    ASSERT_TRUE(wait_until([&] { return window->hint_label()->full_text() == QString::fromStdString(hint); }));
    QTest::qWait(50);
    EXPECT_EQ(window->size(), size);
    // U+2026 is the ellipsis left by the cut; the label keeps the whole hint in full_text and the
    // tooltip.
    EXPECT_TRUE(window->hint_label()->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(window->hint_label()->toolTip(), QString::fromStdString(hint));
}

TEST_F(AnalysisWindowTest, MoveColumnsAreHeadedByTheSidesAsTheGameNamesThem) {
    const auto heads = [&] {
        QStringList names;
        for (int column = 0; column < 2; ++column) names << window->move_table()->horizontalHeaderItem(column)->text();
        return names;
    };
    EXPECT_EQ(heads(), (QStringList{"White", "Black"}));
    item("checkers1")->trigger();
    EXPECT_EQ(heads(), (QStringList{"Black", "White"})) << "in checkers Black moves first";
    item("chess1")->trigger();
    EXPECT_EQ(heads(), (QStringList{"White", "Black"}));

    // A run that starts with checkers from the settings heads them so at once.
    destroy_windows();
    std::ofstream(settings_path) << "[Form_option]\ngame_type=checkers\n";
    create_windows(default_parameters());
    // The old pointer died with the destroyed windows. The settings file was written before this
    // start, so the heads are right without a menu click.
    window = &app->analysis();
    EXPECT_EQ(heads(), (QStringList{"Black", "White"}));
}

// Four moves give five graph entries, because entry 0 is the starting position. The search runs
// after f2f3 and e7e5, so its -50 belongs in entry 2 even though g2g4 and d8h4 follow; positions
// without a search stay empty.
TEST_F(AnalysisWindowTest, TheGameEndAndTheScoreGraphFollowTheEngine) {
    window->show();
    for (const char* move : {"f2f3", "e7e5", "getboard"}) send(move);
    ASSERT_TRUE(wait_until([&] { return move_text(0, 1) == QStringLiteral("e7e5"); }));
    // A search after two moves, then two more moves.
    send("say # depth 2 score cp -50 nodes 10 nps 10 pv g2g4");
    for (const char* move : {"g2g4", "say move d8h4", "d8h4", "getboard"}) send(move);
    ASSERT_TRUE(wait_until([&] { return move_text(1, 1) == QStringLiteral("d8h4"); }));
    send("say # end Checkmate: Black wins");
    ASSERT_TRUE(
        wait_until([&] { return window->end_label()->full_text() == QStringLiteral("Checkmate: Black wins"); }));
    // The search's score belongs to the position after the two moves it started from.
    EXPECT_EQ(window->score_graph()->scores(),
              (std::vector<std::optional<int>>{std::nullopt, std::nullopt, -50, std::nullopt, std::nullopt}));
}

TEST_F(AnalysisWindowTest, PlaceSizeAndOpennessAreKeptUnderTheirOwnSection) {
    settings::Settings value;
    window->gather_settings(value);
    // The empty optional is a third state beside open and closed, which keeps the section out of
    // the file until the window is used.
    EXPECT_EQ(value.analysis_open, std::nullopt) << "a window never opened adds nothing to the file";
    window->show();
    window->resize(333, 444);
    window->gather_settings(value);
    EXPECT_EQ(value.analysis_open, true);
    EXPECT_EQ(value.analysis.width, 333);
    EXPECT_EQ(value.analysis.height, 444);

    // Saving must come before the windows are destroyed, since the size and openness are gathered
    // from the live window.
    ASSERT_TRUE(app->save_settings());
    destroy_windows();
    std::ifstream file(settings_path);
    // The extra parentheses keep this from being parsed as a function declaration; the iterators
    // read the file to its end.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[Analysis]"), std::string::npos) << text;
    create_windows(default_parameters());
    EXPECT_TRUE(app->analysis().isVisible()) << "open again at the next start";
    EXPECT_EQ(app->analysis().width(), 333);
}

}  // namespace
