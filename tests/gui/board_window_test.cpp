/*
 * Tests the board window through its handlers, its menu and simulated mouse and key events,
 * checking the commands sent, the picture drawn and the texts shown. Engine lines are supplied
 * with engine_says and take effect at the next tick, which the tests call by hand, so nothing
 * changes between two ticks. Moves are checked by the commands echoed during an action. Three
 * coordinate systems meet here: the 320 x 320 board picture with squares of 40, the board area on
 * screen, whose cells are 47 x 40 at the usual size, and the turned board.
 */
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QSet>
#include <QTest>
#include <fstream>

#include "board/board_view.h"
#include "board/promotion_choice.h"
#include "gui_fixture.h"
#include "windows/elided_label.h"

namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
constexpr const char* AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR";
// Masked in the same way as board_pixel masks what it reads, so the two compare by colour alone.
const QRgb MARKER_BLUE = qRgb(0, 0, 255) & RGB_MASK;

// Shows the window at a fixed size, because the mouse tests compute their pixels from it.
class BoardWindow : public WindowsFixture {
protected:
    void SetUp() override {
        WindowsFixture::SetUp();
        create_windows(default_parameters());
        // Of the 342 pixels below the menu, the status bar takes 19, leaving a board area of 380 x
        // 323. Whole-number division by 8 gives the cells of 47 x 40 on which the presses are
        // computed.
        board->resize(380, board->menuBar()->sizeHint().height() + 342);
        board->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(board));
    }
    // Stands in for the timer: one call is one tick, so a test decides exactly when new engine
    // lines are looked at.
    void tick(int times = 1) {
        for (int i = 0; i < times; ++i) board->Timer1Timer();
    }
    // Returns just the commands echoed while action runs. It doesn't wait, so a command sent later
    // from the event loop isn't seen; this suits handlers that send at once.
    std::vector<std::string> commands_of(const std::function<void()>& action) {
        const std::size_t before = transcript_size();
        action();
        return echoed_commands(before);
    }
    // Takes coordinates in the unscaled board picture, not in the window: square e4 starts at
    // (160, 160) whatever the window's size.
    QRgb board_pixel(int x, int y) const { return board->img_board().pixel(x, y) & RGB_MASK; }
};

TEST_F(BoardWindow, TenthTickSendsTheStartUpSequence) {
    const std::vector<std::string> expected = {"load lastgame.mvg", "style knowledge2", "st 10", "getboard"};
    engine_options::Options options = board->options();
    engine_options::check_knowledge(options, 2);
    board->set_options(options);
    board->set_time_sec(10);
    const std::size_t before = transcript_size();
    // Nine ticks must stay silent and the tenth must send, which pins the exact count rather than
    // just some delay.
    tick(9);
    EXPECT_TRUE(echoed_commands(before).empty());
    tick(1);
    EXPECT_EQ(echoed_commands(before), expected);
    tick(10);
    EXPECT_EQ(echoed_commands(before), expected) << "the sequence goes out once";
}

// With no Knowledge item checked the style command is left out, while a missing Time choice still
// sends a time, 7 seconds.
TEST_F(BoardWindow, StartUpWithoutKnowledgeSendsNoStyle) {
    // No Knowledge item and no Time item checked.
    board->set_options({.time_checked = {}, .knowledge_checked = {}});
    // Checks that the cleared options reached the menus; otherwise a mark left over from the
    // defaults could explain the commands below.
    for (QAction* item : {item("N11"), item("N21"), item("N31"), item("N3sec1"), item("N5sec1"), item("N7sec1"),
                          item("N10sec1"), item("N15sec1"), item("N20sec1"), item("N30sec1")})
        ASSERT_FALSE(item->isChecked()) << "the menus show the options";
    const std::size_t before = transcript_size();
    tick(10);
    EXPECT_EQ(echoed_commands(before), (std::vector<std::string>{"load lastgame.mvg", "st 7", "getboard"}));
}

TEST_F(BoardWindow, TicksBeforeFormsReadyAreNotCounted) {
    board->set_forms_ready(false);
    tick(20);
    // Ticks that came too early must not be saved up, or the start-up sequence would go out soon
    // after the forms are ready instead of ten ticks later.
    EXPECT_EQ(board->poller().tick_count(), 0u);
    board->set_forms_ready(true);
    // One counted tick is enough to give the window and the application the engine's name.
    tick(1);
    EXPECT_EQ(board->windowTitle(), QStringLiteral("engine"));
    EXPECT_EQ(QGuiApplication::applicationName(), QStringLiteral("engine"));
}

TEST_F(BoardWindow, NewPositionIsDrawnAndTheMoveMarked) {
    engine_says(std::string("position ") + START + " w KQkq - 0 1");
    tick();
    EXPECT_EQ(board->board_text(), START);
    engine_says(std::string("position ") + AFTER_E4 + " b KQkq e3 0 1");
    tick();
    EXPECT_EQ(board->board_text(), AFTER_E4);
    // The marker's frame starts two pixels right of and three below the square's corner.
    EXPECT_EQ(board_pixel(160 + 2, 240 + 3), MARKER_BLUE);
    // The marks stand on both ends of the move: e2 is column 4, row 6, so (160, 240), and e4 is
    // row 4, so (160, 160). The next check takes d2 at x 120 to show that a neighbour stays
    // unmarked.
    EXPECT_EQ(board_pixel(160 + 2, 160 + 3), MARKER_BLUE);
    EXPECT_NE(board_pixel(120 + 2, 240 + 3), MARKER_BLUE);
}

// On the turned board column and row are each subtracted from 7: e2 goes from (4, 6) to (3, 1),
// pixel (120, 40), and e4 from (4, 4) to (3, 3), pixel (120, 120). The last check makes sure that
// the unturned place of e2 is left alone.
TEST_F(BoardWindow, ReversedBoardMarksWhereTheSquaresAreDrawn) {
    item("Reversboard1")->setChecked(true);
    engine_says(std::string("position ") + START);
    tick();
    engine_says(std::string("position ") + AFTER_E4);
    tick();
    EXPECT_EQ(board_pixel(120 + 2, 40 + 3), MARKER_BLUE);
    EXPECT_EQ(board_pixel(120 + 2, 120 + 3), MARKER_BLUE);
    EXPECT_NE(board_pixel(160 + 2, 240 + 3), MARKER_BLUE);
}

TEST_F(BoardWindow, PiecesStandWhereTheViewPutsThem) {
    engine_says(std::string("position ") + START);
    tick();
    // Kept for the comparison after turning: a piece must look the same, background included, on
    // the square it moves to.
    const QImage normal = board->img_board();
    // The white king on e1 is drawn in view column 4 of the bottom row; the
    // square above it, e2, holds a pawn, and e4 is empty (background only).
    EXPECT_NE(normal.copy(160, 280, 40, 40), board->img_phone().copy(160, 280, 40, 40));
    // An empty square equals the background picture at the same place; comparing with another
    // place could fail, as the background need not repeat.
    EXPECT_EQ(normal.copy(160, 160, 40, 40), board->img_phone().copy(160, 160, 40, 40));
    board->Reversboard1Click();
    // Turning forgets the text of the drawn position, so the same position counts as new at the
    // next tick and is drawn the other way round.
    EXPECT_TRUE(board->board_text().empty());
    engine_says(std::string("position ") + START + " w");
    engine_says(std::string("position ") + START);
    tick();
    const QImage turned = board->img_board();
    // Turned, the white king stands in view column 3 of the top row.
    EXPECT_EQ(turned.copy(120, 0, 40, 40), normal.copy(160, 280, 40, 40).copy());
}

TEST_F(BoardWindow, ShortFieldIsHeldBackOnceAndAskedForAgain) {
    engine_says(std::string("position ") + START);
    tick();
    engine_says("a status line");
    // This field covers 8 + 4 = 12 squares instead of 64, as a line still being received would.
    engine_says("position rnbqkbnr/pppp");
    const std::size_t before = transcript_size();
    tick();
    EXPECT_EQ(board->board_text(), START);
    // The first short field leaves the old board standing and asks the engine again.
    EXPECT_EQ(echoed_commands(before), std::vector<std::string>{"getboard"});
    EXPECT_NE(board->status_text(), QStringLiteral("a status line")) << "a held-back tick shows no status";
    // The same short field at the second tick is accepted, so an engine that really sends such a
    // field isn't asked forever.
    tick();
    EXPECT_EQ(board->board_text(), "rnbqkbnr/pppp");
    EXPECT_EQ(board->status_text(), QStringLiteral("a status line"));
}

TEST_F(BoardWindow, StatusBarShowsTheNewestPlainLine) {
    struct Case {
        std::string line;
        bool shown;
    };
    // Both lines about errors are needed: the match is case-sensitive, so a capital E passes as an
    // ordinary status line while "error" doesn't.
    const std::vector<Case> cases = {
        {"Illegal move", true},
        {"Error with a capital E", true},
        {"error (illegal move): a8e2", false},
        {"# depth 5", false},
        {"1/2-1/2 {Stalemate}", false},
        {"moves e2e4", false},
        {"Checkmate: White wins", true},
    };
    // The baseline line is shown before each case, so a hidden line can't be mistaken for shown
    // because of what the case before left in the bar.
    for (const Case& c : cases) {
        engine_says("baseline");
        tick();
        engine_says(c.line);
        tick();
        EXPECT_EQ(board->status_text() == QString::fromStdString(c.line), c.shown) << c.line;
    }
}

TEST_F(BoardWindow, StatusBarIsOneSimplePanelNineteenPixelsHigh) {
    EXPECT_EQ(child<QStatusBar>(board, "StatusBar1")->height(), 19);
    board->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(board));
    // The 342 pixels below the menu minus the 19 of the status bar.
    EXPECT_EQ(board->board_area().size(), QSize(380, 323));
    EXPECT_FALSE(board->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(BoardWindow, LongStatusLineIsCutShortAndNeverWidensTheWindow) {
    const QSize size = board->size();
    const std::string banner =
        "Stockfish 16 by the Stockfish developers (see AUTHORS file), a long banner that "
        "runs far beyond the board's 380 pixels";
    engine_says(banner);
    tick();
    // Lets pending layout work run; without it a window about to widen would still have its old
    // size at the check.
    QTest::qWait(50);
    EXPECT_EQ(board->size(), size);
    EXPECT_EQ(board->board_area().width(), 380) << "the board is not stretched";
    const auto* label = child<ElidedLabel>(board, "status_label");
    EXPECT_EQ(board->status_text(), QString::fromStdString(banner));
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
    // An ellipsis alone doesn't prove a fit, so the cut text is measured in the label's own font
    // against its width.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    EXPECT_EQ(label->toolTip(), QString::fromStdString(banner)) << "the whole line in the tooltip";

    engine_says("Your move");
    tick();
    EXPECT_EQ(label->text(), QStringLiteral("Your move"));
    EXPECT_TRUE(label->toolTip().isEmpty()) << "a line that fits needs no tooltip";
}

// Presses in the cell geometry of a 380 x 323 board area: cells 47 x 40.
TEST_F(BoardWindow, PressesSendMovesFromThePreviousCell) {
    // The first press sends nothing but becomes the origin, which is why the second one sends
    // a8e2.
    EXPECT_TRUE(commands_of([&] { board->FormMouseDown(5, 5); }).empty());
    // Traced: x is 191 and 191 / 47 is 4, file e; y is 243 and 243 / 40 is 6, which is rank 8 - 6
    // = 2.
    EXPECT_EQ(commands_of([&] { board->FormMouseDown(4 * 47 + 3, 6 * 40 + 3); }),
              (std::vector<std::string>{"a8e2", "getboard"}));
    EXPECT_EQ(commands_of([&] { board->FormMouseDown(4 * 47 + 20, 4 * 40 + 20); }),
              (std::vector<std::string>{"e2e4", "getboard"}));
    // A second press on the same cell, e4, has equal origin and target, so there is no move to
    // send.
    EXPECT_TRUE(commands_of([&] { board->FormMouseDown(4 * 47 + 1, 4 * 40 + 1); }).empty());
    // The origin is still e4 after the repeated press, so this one, on column 3 and row 1, gives
    // e4d7.
    EXPECT_EQ(commands_of([&] { board->FormMouseDown(3 * 47 + 5, 1 * 40 + 5); }),
              (std::vector<std::string>{"e4d7", "getboard"}));
}

TEST_F(BoardWindow, PressOutsideTheEightCellsIsIgnored) {
    // A pixel exactly on a cell's edge belongs to the cell that begins there: 94 / 47 and 80 / 40
    // are both 2.
    board->FormMouseDown(2 * 47, 2 * 40);
    // Eight cells cover only 376 x 320 of the area's 380 x 323 pixels. The points at x 377 and y
    // 321 fall in the strip left over, where division would give a ninth column or row.
    for (const QPoint& outside : {QPoint(377, 100), QPoint(100, 321)}) {
        EXPECT_TRUE(commands_of([&] { board->FormMouseDown(outside.x(), outside.y()); }).empty());
        // An ignored press must not move the origin either, or the next valid press would start
        // from the wrong square.
        EXPECT_EQ(board->last_click_col(), 2);
        EXPECT_EQ(board->last_click_row(), 2);
    }
}

// Turned, view column 3 is file 7 - 3 = 4, the e-file, and view rows 6 and 4 are ranks 7 and 5, so
// the presses give e7e5.
TEST_F(BoardWindow, ReversedPressesNameTheTurnedSquares) {
    item("Reversboard1")->setChecked(true);
    board->FormMouseDown(3 * 47 + 5, 6 * 40 + 5);
    EXPECT_EQ(commands_of([&] { board->FormMouseDown(3 * 47 + 5, 4 * 40 + 5); }),
              (std::vector<std::string>{"e7e5", "getboard"}));
}

TEST_F(BoardWindow, DragSendsTheMoveAtTheRelease) {
    board->FormMouseDown(4 * 47 + 5, 6 * 40 + 5);  // e2
    board->FormMouseMove(true);
    EXPECT_TRUE(board->dragging());
    // Only what the release sends is compared; the press before it lies outside commands_of, as it
    // may send a move from the earlier origin.
    EXPECT_EQ(commands_of([&] { board->FormMouseUp(4 * 47 + 5, 4 * 40 + 5); }),
              (std::vector<std::string>{"e2e4", "getboard"}));
    EXPECT_FALSE(board->dragging());
    // A jitter on one cell is a drag whose release sends nothing.
    board->FormMouseDown(4 * 47 + 5, 4 * 40 + 5);
    board->FormMouseMove(true);
    // One pixel further right is still column 4, so the drag ends where it began.
    EXPECT_TRUE(commands_of([&] { board->FormMouseUp(4 * 47 + 6, 4 * 40 + 5); }).empty());
    // A release without a drag does nothing.
    EXPECT_TRUE(commands_of([&] { board->FormMouseUp(0, 0); }).empty());
}

// A white pawn on e7 in the 47 x 40 cells: e7 is view cell (4, 1), e8 (4, 0).
constexpr const char* PAWN_ON_E7 = "k7/4P3/8/8/8/8/8/4K3";
const QPoint E7(4 * 47 + 5, 1 * 40 + 5);
const QPoint E8(4 * 47 + 20, 0 * 40 + 20);

// A pawn move to the last rank is held back until a piece is chosen, by key or by click, and the
// chosen letter is added to the move. Escape drops the move without sending. No tick runs inside
// the loop, so the drawn position keeps its pawn on e7 and the cases can follow one another.
TEST_F(BoardWindow, PawnOntoTheLastRankSendsThePieceChosen) {
    engine_says(std::string("position ") + PAWN_ON_E7 + " w - - 0 1");
    tick();
    // The choice window is passed in as an argument because a new one opens in each round.
    struct Case {
        std::function<void(PromotionChoice*)> choose;
        std::vector<std::string> sent;
    };
    const auto key = [](Qt::Key k) { return [k](PromotionChoice* choice) { QTest::keyClick(choice, k); }; };
    // Finds the entry's place at the time of the click, as its geometry is known only once the
    // choice is laid out. Entry 0 is the queen and entry 3 the knight.
    const auto click = [](int index) {
        return [index](PromotionChoice* choice) {
            const QRect item = choice->actionGeometry(choice->actions().at(index));
            QTest::mouseClick(choice, Qt::LeftButton, {}, item.center());
        };
    };
    const std::vector<Case> cases = {
        {key(Qt::Key_N), {"e7e8n", "getboard"}},
        {key(Qt::Key_Q), {"e7e8q", "getboard"}},
        {key(Qt::Key_R), {"e7e8r", "getboard"}},
        {key(Qt::Key_B), {"e7e8b", "getboard"}},
        {click(3), {"e7e8n", "getboard"}},
        {click(0), {"e7e8q", "getboard"}},
        {key(Qt::Key_Escape), {}},
        {key(Qt::Key_K), {}},  // no piece: the choice stays open, then Escape
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // From the second round on, the origin is e8 from the round before, so this press sends a
        // move itself; it is kept outside commands_of.
        board->FormMouseDown(E7.x(), E7.y());
        EXPECT_TRUE(commands_of([&] { board->FormMouseDown(E8.x(), E8.y()); }).empty()) << "nothing before the choice";
        PromotionChoice* choice = board->promotion_choice();
        ASSERT_NE(choice, nullptr) << i;
        EXPECT_TRUE(choice->isVisible());
        EXPECT_EQ(choice->actions().size(), 4);
        for (const QAction* action : choice->actions()) EXPECT_FALSE(action->icon().isNull()) << "a piece's picture";
        // The choice is a window of its own with a geometry in screen coordinates, so the point
        // (189, 1) inside cell e8 is mapped to the screen first.
        EXPECT_TRUE(choice->geometry().contains(board->board_view()->mapToGlobal(QPoint(4 * 47 + 1, 1))))
            << "the choice opens at the target square";
        EXPECT_EQ(commands_of([&] { cases[i].choose(choice); }), cases[i].sent) << i;
        // After a key that names no piece the choice is still open and would stand in the way of
        // the next round.
        if (board->promotion_choice() && board->promotion_choice()->isVisible()) {
            QTest::keyClick(board->promotion_choice(), Qt::Key_Escape);
        }
        // The choice goes away through the event loop, not within the key press, so its pointer is
        // awaited.
        EXPECT_TRUE(wait_until([&] { return board->promotion_choice() == nullptr; })) << "closed and gone";
        // The target becomes the last clicked cell even when the choice was cancelled and no move
        // went out.
        EXPECT_EQ(board->last_click_col(), 4);
        EXPECT_EQ(board->last_click_row(), 0);
    }
}

// Each case lacks one of the conditions for a promotion: the piece is a pawn, it stands on e7, and
// the game is chess. The move then goes out at once, without a letter.
TEST_F(BoardWindow, OtherMovesOntoTheLastRankGoAsTheyAre) {
    struct Case {
        const char* game_type;
        const char* position;
        QPoint from;
        std::vector<std::string> sent;
    };
    const std::vector<Case> cases = {
        {"chess", "k7/4R3/8/8/8/8/8/4K3", E7, {"e7e8", "getboard"}},                              // a rook
        {"chess", "k7/8/4P3/8/8/8/8/4K3", QPoint(4 * 47 + 5, 2 * 40 + 5), {"e6e8", "getboard"}},  // short of e7
        {"checkers", PAWN_ON_E7, E7, {"e7e8", "getboard"}},  // checkers knows no promotion choice
    };
    for (const Case& c : cases) {
        // Must be set before the press, as the game type decides whether the same pawn on e7 gets
        // a choice.
        board->set_game_type(c.game_type);
        engine_says(std::string("position ") + c.position);
        tick();
        board->FormMouseDown(c.from.x(), c.from.y());
        EXPECT_EQ(commands_of([&] { board->FormMouseDown(E8.x(), E8.y()); }), c.sent) << c.position;
        EXPECT_EQ(board->promotion_choice(), nullptr);
    }
}

TEST_F(BoardWindow, DragOfAPawnOntoTheLastRankOpensTheChoiceAtTheRelease) {
    engine_says(std::string("position ") + PAWN_ON_E7);
    tick();
    board->FormMouseDown(E7.x(), E7.y());
    board->FormMouseMove(true);
    // The release only opens the choice; the move waits for the key, as it does with two presses.
    EXPECT_TRUE(commands_of([&] { board->FormMouseUp(E8.x(), E8.y()); }).empty());
    ASSERT_NE(board->promotion_choice(), nullptr);
    EXPECT_EQ(commands_of([&] { QTest::keyClick(board->promotion_choice(), Qt::Key_N); }),
              (std::vector<std::string>{"e7e8n", "getboard"}));
}

// The board area tells the window of the mouse by its signals, in its own pixels.
TEST_F(BoardWindow, MouseOnTheBoardAreaReachesTheHandlers) {
    BoardView* view = board->board_view();
    const QPoint e2(4 * 47 + 5, 6 * 40 + 5);
    const QPoint e4(4 * 47 + 5, 4 * 40 + 5);
    // A whole click, press and release: without a drag in between the release does nothing, so e2
    // is simply the new origin.
    QTest::mouseClick(view, Qt::LeftButton, {}, e2);
    EXPECT_EQ(commands_of([&] { QTest::mouseClick(view, Qt::LeftButton, {}, e4); }),
              (std::vector<std::string>{"e2e4", "getboard"}));
    // A drag from e4 back to e2 sends its move at the release.
    QTest::mousePress(view, Qt::LeftButton, {}, e4);
    // Built by hand to state that the left button is held. The button that caused the event is
    // NoButton, as Qt has it for moves; the held ones come in the argument after it.
    QMouseEvent move(QEvent::MouseMove, QPointF(e2), view->mapToGlobal(QPointF(e2)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    EXPECT_TRUE(board->dragging());
    EXPECT_EQ(commands_of([&] { QTest::mouseRelease(view, Qt::LeftButton, {}, e2); }),
              (std::vector<std::string>{"e4e2", "getboard"}));
    EXPECT_FALSE(board->dragging());
}

TEST_F(BoardWindow, PressDrawsTheMarkerOnThePressedCell) {
    engine_says(std::string("position ") + START);
    tick();
    // Column 2 and row 5 are square c3, whose corner in the board picture is (80, 200); the screen
    // cells of 47 x 40 no longer matter there.
    board->FormMouseDown(2 * 47 + 5, 5 * 40 + 5);
    EXPECT_EQ(board_pixel(80 + 2, 200 + 3), MARKER_BLUE);
}

TEST_F(BoardWindow, TinyBoardAreaNeverDividesByZero) {
    // After the 19 pixels of the status bar this asks for a board area of 5 x 5, where 5 / 8 makes
    // a cell size of 0. A press must then be ignored before anything is divided by it.
    board->resize(5, board->menuBar()->sizeHint().height() + 24);
    EXPECT_TRUE(commands_of([&] { board->FormMouseDown(3, 3); }).empty());
}

TEST_F(BoardWindow, ArrowKeysStepThroughTheGameWhileActive) {
    board->show();
    board->activateWindow();
    QApplication::setActiveWindow(board);
    // The keys are meant for the active window, so the test stops here if activation doesn't come
    // instead of failing on missing commands.
    ASSERT_TRUE(QTest::qWaitForWindowActive(board));
    const std::vector<std::pair<int, std::string>> keys = {
        {Qt::Key_Left, "undo"}, {Qt::Key_Up, "up"}, {Qt::Key_Right, "redo"}, {Qt::Key_Down, "end"}};
    for (const auto& [key, command] : keys) {
        const std::size_t before = transcript_size();
        QTest::keyClick(board->board_view(), static_cast<Qt::Key>(key));
        EXPECT_EQ(echoed_commands(before), (std::vector<std::string>{command, "getboard"}));
    }
    // A plain A isn't one of the keys; the menu's Go needs Ctrl with it.
    EXPECT_TRUE(commands_of([&] { QTest::keyClick(board->board_view(), Qt::Key_A); }).empty());
}

TEST_F(BoardWindow, MenuItemsSendTheirCommands) {
    board->show();
    QApplication::setActiveWindow(board);
    ASSERT_TRUE(QTest::qWaitForWindowActive(board));
    struct Case {
        QAction* item;
        std::vector<std::string> commands;
    };
    // The order matters, as the triggers share one board and the checks after the loop look at the
    // end state: chess comes after checkers, 3 seconds after 15, and knowledge 3 after knowledge
    // 2.
    const std::vector<Case> cases = {
        {item("Go1"), {"go", "getboard"}},
        {item("Force1"), {"force"}},
        {item("Homeup1"), {"up", "getboard"}},
        {item("Enddown1"), {"end", "getboard"}},
        {item("Undo1"), {"undo", "getboard"}},
        {item("Redo1"), {"redo", "getboard"}},
        {item("Synchronize1"), {"getboard"}},
        {item("checkers1"), {"getboard"}},
        {item("chess1"), {"getboard"}},
        {item("N15sec1"), {"st 15"}},
        {item("N3sec1"), {"st 3"}},
        {item("N21"), {"style knowledge2"}},
        {item("N31"), {"style knowledge3"}},
        {item("Reversboard1"), {"getboard"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(commands_of([&] { c.item->trigger(); }), c.commands) << c.item->text().toStdString();
    }
    EXPECT_EQ(board->get_time_sec(), 3);
    EXPECT_TRUE(item("N31")->isChecked());
    // The knowledge items exclude each other: choosing the third took the mark from the second.
    EXPECT_FALSE(item("N21")->isChecked());
    EXPECT_TRUE(item("Reversboard1")->isChecked());
    EXPECT_EQ(board->game_type(), "chess");
}

TEST_F(BoardWindow, NewClearsTheConsoleBeforeSending) {
    engine_says("old line");
    item("New1")->trigger();
    EXPECT_EQ(echoed_commands(), (std::vector<std::string>{"new", "getboard"}));
    EXPECT_EQ(transcript().line(0), ">> new\n");
}

// A time without an item of its own, here 8, -1 and 0, falls back to the mark at 7 seconds, so the
// menu never stands without a choice.
TEST_F(BoardWindow, TimeOptionKeepsExactlyOneMark) {
    struct Case {
        int seconds;
        QAction* checked;
    };
    const std::vector<Case> cases = {
        {30, item("N30sec1")}, {8, item("N7sec1")}, {-1, item("N7sec1")}, {0, item("N7sec1")}};
    for (const Case& c : cases) {
        board->set_time_sec(c.seconds);
        int marks = 0;
        // Counts marks over the whole menu, since looking at the expected item alone would miss a
        // second one left checked.
        for (QAction* item : child<QMenu>(board, "ime1")->actions()) marks += item->isChecked() ? 1 : 0;
        EXPECT_EQ(marks, 1);
        EXPECT_TRUE(c.checked->isChecked()) << c.seconds;
    }
}

TEST_F(BoardWindow, MenuCaptionsAndShortcutsAreExact) {
    std::vector<QString> game;
    for (QAction* item : child<QMenu>(board, "Game1")->actions())
        if (!item->isSeparator()) game.push_back(item->text());
    // The runs of spaces are part of the captions, setting off the key names, so the comparison is
    // exact.
    EXPECT_EQ(game, (std::vector<QString>{"New", "Reverse board", "Go", "Stop", "Home   up", "End      down",
                                          "Undo    left", "Redo   right", "Save game as", "Load game as", "Synchronize",
                                          "Debug", "Change engine...", "Copy moves", "Past moves", "Copy position",
                                          "Past position", "Exit"}));
    const std::vector<std::pair<QAction*, QKeySequence>> shortcuts = {
        {item("New1"), QKeySequence(Qt::CTRL | Qt::Key_N)},
        {item("Go1"), QKeySequence(Qt::CTRL | Qt::Key_A)},
        {item("Force1"), QKeySequence(Qt::CTRL | Qt::Key_F)},
        {item("SaveGameAs1"), QKeySequence(Qt::CTRL | Qt::Key_S)},
        {item("Loadgameas1"), QKeySequence(Qt::CTRL | Qt::Key_O)},
        {item("Synchronize1"), QKeySequence(Qt::CTRL | Qt::Key_D)},
        {item("Changeengine1"), QKeySequence(Qt::CTRL | Qt::Key_E)},
        {item("Copy1"), QKeySequence(Qt::CTRL | Qt::Key_C)},
        {item("Load1"), QKeySequence(Qt::CTRL | Qt::Key_V)},
    };
    for (const auto& [item, keys] : shortcuts) EXPECT_EQ(item->shortcut(), keys) << item->text().toStdString();
    // Game, Options and Help stay where they are; View, the one menu added, stands before Help.
    QStringList menus;
    for (QAction* menu : board->menuBar()->actions()) menus << menu->text();
    EXPECT_EQ(menus, (QStringList{"Game", "Options", "View", "Help"}));
}

TEST_F(BoardWindow, SaveGameAsAddsTheExtensionOnlyWhenTheNameHasNone) {
    struct Case {
        QString chosen;
        std::string sent;
    };
    const std::vector<Case> cases = {
        {"/tmp/games/game", "save /tmp/games/game.mvg"},
        {"/tmp/games/game.MVG", "save /tmp/games/game.MVG.mvg"},
        {"/tmp/old.mvg dir/game", "save /tmp/old.mvg dir/game"},
        {"/tmp/my game.mvg", "save /tmp/my game.mvg"},
        {"/tmp/games/game.pgn", "save /tmp/games/game.pgn"},
    };
    for (const Case& c : cases) {
        dialogs.save_answer = c.chosen;
        EXPECT_EQ(commands_of([&] { board->SaveGameAs1Click(); }), std::vector<std::string>{c.sent});
    }
    // An empty answer is how the dialog reports a cancel; no command may follow it.
    dialogs.save_answer.reset();
    EXPECT_TRUE(commands_of([&] { board->SaveGameAs1Click(); }).empty());
    // The first opening starts in the engine's directory; later ones keep it.
    EXPECT_EQ(dialogs.file_requests.front().initial_directory, directory.path());
    EXPECT_EQ(dialogs.file_requests.front().filter, QStringLiteral("Games (*.mvg *.pgn *.pdn);;All files (*)"));
}

TEST_F(BoardWindow, LoadGameAsSendsOnlyForAnExistingFile) {
    // The dialog can return a name that was typed and doesn't exist, so the handler has to test
    // for the file itself.
    dialogs.open_answer = directory.filePath(QStringLiteral("nothing.mvg"));
    EXPECT_TRUE(commands_of([&] { board->Loadgameas1Click(); }).empty());
    const QString game = directory.filePath(QStringLiteral("game.mvg"));
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // handler looks for it.
    std::ofstream(game.toStdString()) << "[Event \"x\"]\n";
    dialogs.open_answer = game;
    EXPECT_EQ(commands_of([&] { board->Loadgameas1Click(); }),
              (std::vector<std::string>{"load " + game.toStdString(), "getboard"}));
    EXPECT_EQ(dialogs.file_requests.back().title, QStringLiteral("Open game"));
    // The drawn text is forgotten along with the load, so the position that getboard brings is
    // drawn even if it is the same as before.
    EXPECT_TRUE(board->board_text().empty());
}

TEST_F(BoardWindow, LoadGameAsReportsAFailureInsideTheHandler) {
    // Replaces the fixture's dialog with one that throws. The handler must catch this itself,
    // since exceptions may not travel through Qt's event loop.
    user_dialogs.open_file = [](QWidget*, const UserDialogs::FileRequest&) -> std::optional<QString> {
        throw std::runtime_error("dialog failed");
    };
    board->Loadgameas1Click();
    // One message is shown, with a fixed text instead of the exception's own.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("error"));
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("unexpected exception"));
}

TEST_F(BoardWindow, EveryWindowShowsTheProgramsIcon) {
    for (const QWidget* window : std::initializer_list<const QWidget*>{board, console, about, readme}) {
        const QIcon icon = window->windowIcon();
        ASSERT_FALSE(icon.isNull()) << window->objectName().toStdString();
        // The count shows that the icon holds its full set of sizes; an icon with one picture
        // would also pass the null test.
        EXPECT_EQ(icon.availableSizes().size(), 6) << window->objectName().toStdString();
    }
}

TEST_F(BoardWindow, DebugShowsTheConsole) {
    EXPECT_FALSE(console->isVisible());
    item("Debug1")->trigger();
    EXPECT_TRUE(console->isVisible());
}

}  // namespace

namespace {

// Draws positions directly into the board picture, without ticks or engine lines, so a text
// reaches draw_position exactly as written. The window is shown only in the test that needs it.
class BoardDrawing : public WindowsFixture {
protected:
    void SetUp() override {
        WindowsFixture::SetUp();
        create_windows(default_parameters());
    }
    // The background square at (x, y) with nothing drawn on it.
    bool empty_at(int x, int y) const {
        // A square counts as empty when it equals the background at the same coordinates, which
        // also shows that a piece drawn earlier was wiped.
        return board->img_board().copy(x, y, 40, 40) == board->img_phone().copy(x, y, 40, 40);
    }
};

// Squares fill from the top left, 40 pixels apart. For "4k3 w" the digit skips four squares, so
// the king stands at x 160. For "p0p" the zero changes nothing and the second pawn follows at x
// 40.
TEST_F(BoardDrawing, ReadsThePositionTextAsTheBoardDoes) {
    struct Case {
        std::string text;
        std::vector<QPoint> occupied;  // top-left pixels of the squares that hold something
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"8/8/8/8/8/8/8/8", {}},
        {"9p", {{0, 0}}},                  // "9" advances nothing when drawing
        {"p0p", {{0, 0}, {40, 0}}},        // "0" neither draws nor advances
        {"4k3 w", {{160, 0}}},             // the text ends at the first space
        {std::string(64, 'p') + "Q", {}},  // the 65th piece appears nowhere
    };
    for (const Case& c : cases) {
        board->draw_position(c.text);
        int occupied = 0;
        for (int y = 0; y < 320; y += 40)
            for (int x = 0; x < 320; x += 40) occupied += empty_at(x, y) ? 0 : 1;
        // The text of 64 pawns and a queen fills the whole board, so it is checked by its count of
        // 64 and not by a list of squares.
        const bool all_full = c.text.size() >= 64 && c.text[0] == 'p';
        if (all_full) {
            EXPECT_EQ(occupied, 64) << c.text;
            continue;
        }
        // The count catches pieces drawn on squares not listed, which the loop after it would
        // miss.
        EXPECT_EQ(occupied, static_cast<int>(c.occupied.size())) << c.text;
        for (const QPoint& square : c.occupied) EXPECT_FALSE(empty_at(square.x(), square.y())) << c.text;
    }
}

TEST_F(BoardDrawing, GameTypeChoosesPawnAndKingPictures) {
    board->draw_position("P");
    const QImage chess = board->img_board().copy(0, 0, 40, 40);
    board->set_game_type("Chess");  // anything but "chess" exactly is checkers
    board->draw_position("P");
    EXPECT_NE(board->img_board().copy(0, 0, 40, 40), chess);
    // The knight is the control: its picture is the same in both games, so the difference seen for
    // the pawn comes from the game type and not from drawing twice.
    board->draw_position("N");
    const QImage knight_checkers = board->img_board().copy(0, 0, 40, 40);
    board->set_game_type("chess");
    board->draw_position("N");
    EXPECT_EQ(board->img_board().copy(0, 0, 40, 40), knight_checkers);
}

TEST_F(BoardDrawing, ResizingStretchesTheBoardOverTheWholeArea) {
    board->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(board));
    // The 19 pixels are added for the status bar, so the board area comes out at 800 x 400, a
    // scale of 2.5 across and 1.25 down from the 320 x 320 picture.
    board->resize(800, board->menuBar()->sizeHint().height() + 400 + 19);
    QTest::qWait(50);
    EXPECT_EQ(board->board_area().size(), QSize(800, 400));
    EXPECT_EQ(child<QStatusBar>(board, "StatusBar1")->height(), 19);
    board->FormMouseDown(10, 10);  // marks a8, the top-left square
    // Converted to a format without transparency, so its pixels compare directly with qRgb values.
    const QImage shown = board->board_view()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(800, 400));
    // The marked square a8 is stretched to 100 x 50 pixels: its frame's
    // left edge stands near x 5, its bottom edge near y 46, and square b8
    // begins at x 100.
    const QRgb blue = qRgb(0, 0, 255);
    EXPECT_EQ(shown.pixel(6, 25), blue);
    EXPECT_EQ(shown.pixel(50, 47), blue);
    EXPECT_NE(shown.pixel(105, 25), blue);
    // Unsmoothed: every pixel shown is a pixel of the board picture.
    QSet<QRgb> source;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 320; ++x) source.insert(board->img_board().pixel(x, y));
    // Smooth scaling would blend neighbours into colours the picture doesn't have. A step of 7
    // samples the whole area without testing all 320,000 pixels.
    for (int y = 0; y < 400; y += 7)
        for (int x = 0; x < 800; x += 7) ASSERT_TRUE(source.contains(shown.pixel(x, y))) << x << "," << y;
}

}  // namespace

TEST_F(BoardWindow, TitleSaysWhenTheEngineHasStoppedAndNoLongerOnceItRunsAgain) {
    tick();
    ASSERT_EQ(board->windowTitle(), QStringLiteral("engine"));
    engine_says("thinking along");
    tick();
    const QString status = board->status_text();
    ASSERT_TRUE(app->session().send("exit 3"));
    // The engine ends in its own time after the command, and a tick before that would still find
    // it running.
    ASSERT_TRUE(wait_until([this] { return !app->session().running(); }));
    tick();
    EXPECT_EQ(board->windowTitle(), QStringLiteral("engine (engine stopped)"));
    EXPECT_EQ(board->status_text(), status) << "the status bar keeps what it showed";
    // Enough ticks to pass a periodic refresh of the name, which must not remove the note that the
    // engine has stopped.
    tick(300);
    EXPECT_EQ(board->windowTitle(), QStringLiteral("engine (engine stopped)")) << "the name refresh keeps it";
    // Starts the engine again from the console window; the title follows at the next tick, not at
    // the click.
    console->cmd_startClick();
    tick();
    EXPECT_EQ(board->windowTitle(), QStringLiteral("engine"));
}
