#include "board/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QStatusBar>

#include "board/analysis_window.h"
#include "board/board_text.h"
#include "board/board_view.h"
#include "board/clipboard_exchange.h"
#include "board/game_file_dialogs.h"
#include "board/game_file_name.h"
#include "board/move_entry.h"
#include "board/position_cells.h"
#include "board/promotion_choice.h"
#include "board/refusal_reporter.h"
#include "common/text.h"
#include "board/window_caption.h"
#include "console/frm_engine_u.h"
#include "console/transcript_model.h"
#include "engine/engine_session.h"
#include "engine/protocol.h"
#include "windows/AboutBox_u.h"
#include "windows/elided_label.h"
#include "windows/frm_readme_u.h"
#include "windows/user_dialogs.h"
#include "windows/window_placement.h"

namespace {

// A menu item's name such as N15sec1: built piece by piece, since GCC 12
// warns falsely (-Wrestrict) on "N" + std::string.
std::string numbered_name(int number, const char* suffix) {
    std::string name = "N";
    name += std::to_string(number);
    name += suffix;
    return name;
}

// The board picture with the title picture named after the engine, read
// when the window first draws it; the rest of the artwork is loaded when
// the first position is drawn.
BoardPicture board_picture_for(const std::string& title_engine_path) {
    return BoardPicture(std::function<QImage()>([path = QString::fromStdString(title_engine_path)] {
        return choose_title_picture(path, built_in_title_picture());
    }));
}

// One menu item: its name, caption and shortcut, and what a click does. An
// item without a name is a separator.
struct MenuItem {
    const char* name;
    const char* caption = "";
    QKeySequence shortcut = {};
    std::function<void()> click = {};
    bool checkable = false;
};

// Adds the items to the menu. Items hold their own check marks and their
// handlers set them, so a click must not toggle the mark before the handler runs.
void add_items(QMenu* menu, const std::vector<MenuItem>& items) {
    for (const MenuItem& entry : items) {
        if (entry.name == nullptr) {
            menu->addSeparator();
            continue;
        }
        QAction* item = menu->addAction(QString::fromLatin1(entry.caption));
        item->setObjectName(QString::fromLatin1(entry.name));
        item->setShortcut(entry.shortcut);
        item->setCheckable(entry.checkable);
        QObject::connect(item, &QAction::triggered, item, [item, click = entry.click] {
            if (item->isCheckable()) item->setChecked(!item->isChecked());
            click();
        });
    }
}

QMenu* add_menu(QMenuBar* bar, QMenu* parent, const char* name, const char* caption) {
    QMenu* menu = parent ? parent->addMenu(QString::fromLatin1(caption)) : bar->addMenu(QString::fromLatin1(caption));
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

QKeySequence ctrl(Qt::Key key) { return QKeySequence(Qt::CTRL | key); }

}  // namespace

TForm1::TForm1(EngineSession& session, const UserDialogs& dialogs, const settings::Settings& settings,
               const std::string& title_engine_path, QWidget* parent)
    : QMainWindow(parent), session_(session), dialogs_(dialogs), picture_(board_picture_for(title_engine_path)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Marlivant"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    QFont font = this->font();
    font.setPixelSize(14);
    setFont(font);

    build_menus();
    board_view_ = new BoardView(picture_, this);
    connect_view();
    QPalette green = board_view_->palette();
    green.setColor(QPalette::Window, QColor(0, 128, 0));
    board_view_->setPalette(green);
    board_view_->setAutoFillBackground(true);
    setCentralWidget(board_view_);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(STATUS_BAR_HEIGHT);
    // A long status line is cut short, never widening the window.
    status_label_ = new ElidedLabel(StatusBar1);
    status_label_->setObjectName(QStringLiteral("status_label"));
    StatusBar1->addWidget(status_label_, 1);
    setStatusBar(StatusBar1);

    resize(DESIGN_CLIENT_WIDTH, menuBar()->sizeHint().height() + DESIGN_CLIENT_HEIGHT);
    move(DESIGN_LEFT, DESIGN_TOP);

    // The board's 100 ms tick is the session's clock: it runs right after
    // each reading of the engine's output, so the program keeps one clock.
    connect(&session_, &EngineSession::read_tick, this, [this] {
        if (polling_) Timer1Timer();
    });

    refusals_ = new RefusalReporter(session_, dialogs_, *this);
    connect(&session_, &EngineSession::replies_arrived, this, [this](const std::vector<engine_reply::Reply>& replies) {
        for (const engine_reply::Reply& reply : replies)
            if (reply.kind == engine_reply::Kind::VARIANT) follow_variant(reply.text);
    });
    // A program just started plays as any engine does at its start.
    connect(&session_, &EngineSession::start_tried, this, [this] {
        if (session_.running()) set_engine_waits(false);
    });
    FormCreate(settings);
}

TForm1::~TForm1() = default;

void TForm1::set_companions(Companions companions) {
    companions_ = std::move(companions);
    if (companions_.analysis) companions_.analysis->set_game_type(game_type_);
}

void TForm1::connect_view() {
    connect(board_view_, &BoardView::pressed, this, [this](int x, int y) { FormMouseDown(x, y); });
    connect(board_view_, &BoardView::moved, this, [this](bool left_button_held) { FormMouseMove(left_button_held); });
    connect(board_view_, &BoardView::released, this, [this](int x, int y) { FormMouseUp(x, y); });
    connect(board_view_, &BoardView::arrow_pressed, this, [this](int key) { (void)FormKeyDown(key); });
    connect(board_view_, &BoardView::resized, this, [this] { FormPaint(); });
}

void TForm1::build_menus() {
    QMenuBar* bar = menuBar();
    add_items(add_menu(bar, nullptr, "Game1", "Game"),
              {
                  {"New1", "New", ctrl(Qt::Key_N), [this] { New1Click(); }},
                  {"Reversboard1", "Reverse board", {}, [this] { Reversboard1Click(); }, true},
                  {"Go1", "Go", ctrl(Qt::Key_A), [this] { Go1Click(); }},
                  {"Force1", "Stop", ctrl(Qt::Key_F), [this] { Force1Click(); }},
                  {nullptr},
                  {"Homeup1", "Home   up", {}, [this] { Homeup1Click(); }},
                  {"Enddown1", "End      down", {}, [this] { Enddown1Click(); }},
                  {"Undo1", "Undo    left", {}, [this] { Undo1Click(); }},
                  {"Redo1", "Redo   right", {}, [this] { Redo1Click(); }},
                  {nullptr},
                  {"SaveGameAs1", "Save game as", ctrl(Qt::Key_S), [this] { SaveGameAs1Click(); }},
                  {"Loadgameas1", "Load game as", ctrl(Qt::Key_O), [this] { Loadgameas1Click(); }},
                  {"Synchronize1", "Synchronize", ctrl(Qt::Key_D), [this] { Synchronize1Click(); }},
                  {"Debug1", "Debug", {}, [this] { Debug1Click(); }},
                  {"Changeengine1", "Change engine...", ctrl(Qt::Key_E), [this] { Changeengine1Click(); }},
                  {nullptr},
                  {"Copy1", "Copy moves", ctrl(Qt::Key_C), [this] { Copy1Click(); }},
                  {"Load1", "Past moves", ctrl(Qt::Key_V), [this] { Load1Click(); }},
                  {"Copyposition1", "Copy position", {}, [this] { Copyposition1Click(); }},
                  {"Pastposition1", "Past position", {}, [this] { Pastposition1Click(); }},
                  {"Exit1", "Exit", {}, [this] { Exit1Click(); }},
              });

    QMenu* options = add_menu(bar, nullptr, "Options1", "Options");
    QMenu* time = add_menu(bar, options, "ime1", "Time");
    for (std::size_t i = 0; i < time_items_.size(); ++i) {
        const int seconds = engine_options::TIME_SECONDS[i];
        const std::string name = numbered_name(seconds, "sec1");
        const std::string caption = std::to_string(seconds) + " sec";
        add_items(time, {{name.c_str(), caption.c_str(), {}, [this, seconds] { choose_time(seconds); }, true}});
        time_items_[i] = time->actions().back();
    }
    add_items(add_menu(bar, options, "Gametype1", "Game type"),
              {
                  {"chess1", "chess", {}, [this] { chess1Click(); }, true},
                  {"checkers1", "checkers", {}, [this] { checkers1Click(); }, true},
              });
    QMenu* knowledge = add_menu(bar, options, "Knowledge1", "Knowledge");
    for (std::size_t i = 0; i < knowledge_items_.size(); ++i) {
        const int level = engine_options::KNOWLEDGE_LEVELS[i];
        const std::string name = numbered_name(level, "1");
        const std::string caption = std::to_string(level);
        add_items(knowledge, {{name.c_str(), caption.c_str(), {}, [this, level] { choose_knowledge(level); }, true}});
        knowledge_items_[i] = knowledge->actions().back();
    }
    add_items(options, {{"Strength1", "Strength...", {}, [this] { Strength1Click(); }, true}});
    strength_item_ = options->actions().back();
    add_items(options, {{nullptr}, {"Save1", "Save", {}, [this] { Save1Click(); }}});

    add_items(add_menu(bar, nullptr, "View1", "View"),
              {{"Movesandanalysis1", "Moves and analysis", ctrl(Qt::Key_M), [this] { Movesandanalysis1Click(); }}});

    add_items(add_menu(bar, nullptr, "Help1", "Help"), {
                                                           {"Getstart1", "Info", {}, [this] { Getstart1Click(); }},
                                                           {"About1", "About", {}, [this] { About1Click(); }},
                                                       });

    Reversboard1 = findChild<QAction*>(QStringLiteral("Reversboard1"));
    Debug1 = findChild<QAction*>(QStringLiteral("Debug1"));
    chess1 = findChild<QAction*>(QStringLiteral("chess1"));
    checkers1 = findChild<QAction*>(QStringLiteral("checkers1"));
    show_options();
    chess1->setChecked(true);
}

void TForm1::FormCreate(const settings::Settings& settings) { apply_settings(settings); }

void TForm1::apply_settings(const settings::Settings& value) {
    // Never smaller than half the designed board area, and on a screen.
    place_window(*this, value.board,
                 {DESIGN_CLIENT_WIDTH / 2, menuBar()->sizeHint().height() + DESIGN_CLIENT_HEIGHT / 2});
    Debug1->setEnabled(value.debug_window_enable);
    set_time_sec(value.time);
    set_game_type(value.game_type);
    engine_options::check_knowledge(options_, value.knowledge);
    options_.elo = engine_options::elo_from_settings(value.elo);
    show_options();
    last_game_folder_ = QString::fromStdString(value.last_game_folder.value_or(std::string()));
}

void TForm1::gather_settings(settings::Settings& value) const {
    value.board = {y(), x(), width(), height()};
    value.debug_window_enable = Debug1->isEnabled();
    value.time = get_time_sec();
    value.game_type = game_type_;
    value.knowledge = engine_options::stored_knowledge(options_);
    value.elo = options_.elo;
    if (!last_game_folder_.isEmpty()) value.last_game_folder = last_game_folder_.toStdString();
}

// Drawing

void TForm1::draw_position(const std::string& text) { picture_.draw_position(text, game_type_ == "chess", reversed()); }

QRect TForm1::board_area() const { return QRect(0, 0, board_view_->width(), board_view_->height()); }

void TForm1::paint_board() { board_view_->repaint(); }

void TForm1::FormPaint() { paint_board(); }

bool TForm1::reversed() const { return Reversboard1->isChecked(); }

// Polling

void TForm1::Timer1Timer() {
    poller_.tick(*this);
    if (session_.engine_plays() != running_shown_) show_caption();
    // A game given on the command line is loaded right after the start-up
    // commands, so that it replaces the last game they load.
    if (!game_to_open_.isEmpty() && poller_.startup_done()) {
        const QString path = std::exchange(game_to_open_, QString());
        load_game(path);
    }
}

void TForm1::send_startup_exchange() {
    if (!poller_.startup_done()) return;
    poller_.clear_board_text();
    poller_.send_startup_exchange(*this);
}

void TForm1::open_after_startup(const QString& path) { game_to_open_ = QFileInfo(path).absoluteFilePath(); }

const Transcript& TForm1::transcript() const { return session_.transcript(); }

std::string TForm1::prog_name() const { return session_.program_name(); }

void TForm1::set_caption(const std::string& text) {
    caption_ = text;
    show_caption();
}

void TForm1::show_caption() {
    running_shown_ = session_.engine_plays();
    setWindowTitle(QString::fromStdString(window_caption::caption(caption_, running_shown_, engine_waits_)));
}

void TForm1::set_application_title(const std::string& text) {
    QGuiApplication::setApplicationName(QString::fromStdString(text));
}

void TForm1::send_command(const std::string& text) { (void)session_.send(text); }

void TForm1::send_then_getboard(std::string_view command) {
    send_command(std::string(command));
    send_command(std::string(protocol::GETBOARD));
}

int TForm1::checked_knowledge() const { return engine_options::first_checked_knowledge(options_); }

int TForm1::chosen_elo() const { return options_.elo; }

void TForm1::mark_square(int index) { picture_.mark_square(index, reversed()); }

void TForm1::paint() { FormPaint(); }

// Every tick hands over the newest status line; only a new one is converted and shown.
void TForm1::set_status(const std::string& text) {
    if (text == status_line_) return;
    status_line_ = text;
    status_label_->setText(TranscriptModel::display_text(text));
}

QString TForm1::status_text() const { return status_label_->full_text(); }

// Move entry

void TForm1::FormMouseDown(int x, int y) {
    if (dragging_) {
        dragging_ = false;
        QApplication::restoreOverrideCursor();
    }
    press_at(x, y);
}

void TForm1::press_at(int x, int y) {
    const std::optional<move_entry::Cell> cell = move_entry::cell_at(x, y, board_view_->width(), board_view_->height());
    // Outside the eight columns or rows no move can be named: ignore it.
    if (!cell) return;
    picture_.mark_view_cell(cell->column, cell->row);
    const move_entry::Cell previous{last_click_col_, last_click_row_};
    if (!(*cell == previous)) {
        const std::string move = move_entry::compose_move(previous, *cell, reversed());
        // A pawn onto its last rank waits for the piece it becomes.
        if (move_entry::is_promotion(board_text(), move, game_type_ == "chess")) {
            choose_promotion(move, *cell);
        } else {
            send_then_getboard(move);
        }
    }
    last_click_col_ = cell->column;
    last_click_row_ = cell->row;
    FormPaint();
}

PromotionChoice* TForm1::promotion_choice() const { return promotion_choice_.data(); }

void TForm1::choose_promotion(const std::string& move, move_entry::Cell target) {
    if (promotion_choice_) promotion_choice_->close();
    // The pawn's colour follows from the rank it reaches.
    const bool white = move.size() == 4 && move[3] == '8';
    auto* choice = new PromotionChoice(picture_.artwork(), white, this);
    promotion_choice_ = choice;
    connect(choice, &PromotionChoice::chosen, this,
            [this, move](char piece) { send_then_getboard(move_entry::promotion_move(move, piece)); });
    const int cell_width = board_view_->width() / 8;
    const int cell_height = board_view_->height() / 8;
    choice->popup(board_view_->mapToGlobal(QPoint(target.column * cell_width, target.row * cell_height)));
}

void TForm1::FormMouseMove(bool left_button_held) {
    if (left_button_held && !dragging_) {
        dragging_ = true;
        QApplication::setOverrideCursor(Qt::DragMoveCursor);
    }
}

void TForm1::FormMouseUp(int x, int y) {
    if (!dragging_) return;
    dragging_ = false;
    QApplication::restoreOverrideCursor();
    press_at(x, y);
}

bool TForm1::FormKeyDown(int key) {
    if (key != Qt::Key_Left && key != Qt::Key_Up && key != Qt::Key_Right && key != Qt::Key_Down) return false;
    if (!isActiveWindow()) return true;
    switch (key) {
    case Qt::Key_Left: Undo1Click(); break;
    case Qt::Key_Up: Homeup1Click(); break;
    case Qt::Key_Right: Redo1Click(); break;
    case Qt::Key_Down: Enddown1Click(); break;
    default: break;
    }
    return true;
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    if (!FormKeyDown(event->key())) QMainWindow::keyPressEvent(event);
}

// Game menu

void TForm1::New1Click() {
    session_.transcript().clear();
    clear_analysis();
    // A new game: the engine plays again.
    set_engine_waits(false);
    send_then_getboard(protocol::NEW_GAME);
}

void TForm1::clear_analysis() {
    if (companions_.analysis) companions_.analysis->clear_for_new_game();
}

void TForm1::set_engine_waits(bool waits) {
    if (engine_waits_ == waits) return;
    engine_waits_ = waits;
    show_caption();
}

void TForm1::follow_variant(const std::string& variant) {
    if (variant == game_type_) return;
    set_game_type(variant);
    // Drawn again in full with the pictures of the game now played.
    Synchronize1Click();
    clear_analysis();
}

void TForm1::Reversboard1Click() {
    Reversboard1->setChecked(!Reversboard1->isChecked());
    poller_.clear_board_text();
    send_command(std::string(protocol::GETBOARD));
}

void TForm1::Go1Click() {
    set_engine_waits(false);
    send_then_getboard(protocol::GO);
}

void TForm1::Force1Click() {
    send_command(std::string(protocol::FORCE));
    set_engine_waits(true);
}

void TForm1::Homeup1Click() { send_then_getboard(protocol::UP); }

void TForm1::Enddown1Click() { send_then_getboard(protocol::END); }

void TForm1::Undo1Click() {
    if (isActiveWindow()) send_then_getboard(protocol::UNDO);
}

void TForm1::Redo1Click() {
    if (isActiveWindow()) send_then_getboard(protocol::REDO);
}

QString TForm1::first_dialog_directory() const {
    const QString directory = QString::fromStdString(session_.program_folder());
    return directory.isEmpty() ? QDir::currentPath() : directory;
}

void TForm1::SaveGameAs1Click() {
    if (first_save_dialog_) {
        save_dialog_directory_ = first_dialog_directory();
        first_save_dialog_ = false;
    }
    UserDialogs::FileRequest request;
    request.filter = game_file_dialogs::FILTER;
    request.initial_directory = game_file_dialogs::initial_directory(save_dialog_directory_, last_game_folder_);
    const std::optional<QString> chosen = dialogs_.save_file(this, request);
    if (!chosen) return;
    last_game_folder_ = game_file_dialogs::folder_of(*chosen);
    refusals_->send_watched(protocol::save_command(game_file_path(chosen->toStdString())),
                            QStringLiteral("Save game as"), QStringLiteral("The game was not saved."));
}

void TForm1::Loadgameas1Click() {
    try {
        if (first_open_dialog_) {
            open_dialog_directory_ = first_dialog_directory();
            first_open_dialog_ = false;
        }
        UserDialogs::FileRequest request;
        request.title = QStringLiteral("Open game");
        request.filter = game_file_dialogs::FILTER;
        request.initial_directory = game_file_dialogs::initial_directory(open_dialog_directory_, last_game_folder_);
        const std::optional<QString> chosen = dialogs_.open_file(this, request);
        if (!chosen) return;
        const QFileInfo file(*chosen);
        if (!file.isFile()) return;
        last_game_folder_ = game_file_dialogs::folder_of(*chosen);
        load_game(file.absoluteFilePath());
    } catch (...) {
        dialogs_.message(this, QStringLiteral("error"), QStringLiteral("unexpected exception"));
    }
}

void TForm1::load_game(const QString& path) {
    // An engine that plays no side goes on so with the game loaded (tornval
    // does): the title keeps saying that it waits.
    clear_analysis();
    refusals_->send_watched(protocol::load_command(path.toStdString()), QStringLiteral("Load game as"),
                            QStringLiteral("The game was not loaded."));
    Synchronize1Click();
}

void TForm1::Synchronize1Click() {
    poller_.clear_board_text();
    send_command(std::string(protocol::GETBOARD));
    FormPaint();
}

void TForm1::Debug1Click() {
    Tfrm_engine* console = companions_.console;
    if (!console) return;
    console->show();
    console->raise();
    console->activateWindow();
}

void TForm1::Changeengine1Click() {
    if (companions_.change_engine) companions_.change_engine();
}

// Clipboard

void TForm1::Copy1Click() {
    const std::optional<std::string> moves = clipboard_exchange::fetch_moves(
        session_.transcript(), [this](const std::string& command) { send_command(command); },
        [this](int milliseconds) {
            dialogs_.sleep(milliseconds);
            // The console's reading, among the events waiting, brings the engine's answer.
            QCoreApplication::processEvents();
        });
    if (moves) QGuiApplication::clipboard()->setText(QString::fromStdString(*moves));
}

void TForm1::Load1Click() {
    const std::optional<std::string> moves =
        clipboard_exchange::pasted_moves(QGuiApplication::clipboard()->text().toStdString());
    if (!moves) return;
    clear_analysis();
    send_command(std::string(protocol::FORCE));
    // The engine plays no side now: the title says so until Go or New.
    set_engine_waits(true);
    send_then_getboard(*moves);
}

void TForm1::Copyposition1Click() {
    QGuiApplication::clipboard()->setText(
        QString::fromStdString(clipboard_exchange::copied_position(poller_.board_text())));
}

void TForm1::Pastposition1Click() {
    const std::optional<std::string> position =
        clipboard_exchange::pasted_position(QGuiApplication::clipboard()->text().toStdString());
    if (!position) return;
    clear_analysis();
    send_then_getboard(protocol::setboard_command(*position));
}

// Options menu

int TForm1::get_time_sec() const { return engine_options::get_time_sec(options_); }

void TForm1::set_time_sec(int seconds) {
    engine_options::set_time_sec(options_, seconds);
    show_options();
}

void TForm1::set_options(const engine_options::Options& options) {
    options_ = options;
    show_options();
}

void TForm1::show_options() {
    for (std::size_t i = 0; i < time_items_.size(); ++i) time_items_[i]->setChecked(options_.time_checked[i]);
    for (std::size_t i = 0; i < knowledge_items_.size(); ++i)
        knowledge_items_[i]->setChecked(engine_options::knowledge_shown_checked(options_, i));
    strength_item_->setChecked(options_.elo != 0);
    strength_item_->setText(QString::fromStdString(engine_options::strength_caption(options_)));
}

void TForm1::choose_time(int seconds) {
    set_time_sec(seconds);
    send_command(protocol::time_command(seconds));
}

void TForm1::set_game_type(std::string type) {
    game_type_ = std::move(type);
    chess1->setChecked(game_type_ == "chess");
    checkers1->setChecked(game_type_ != "chess");
    if (companions_.analysis) companions_.analysis->set_game_type(game_type_);
}

void TForm1::chess1Click() {
    set_game_type("chess");
    Synchronize1Click();
}

void TForm1::checkers1Click() {
    set_game_type("checkers");
    Synchronize1Click();
}

void TForm1::choose_knowledge(int level) {
    send_command(protocol::style_command(level));
    engine_options::pick_knowledge(options_, level);
    show_options();
}

void TForm1::Strength1Click() {
    const EloRequest request{engine_options::MIN_ELO, engine_options::FULL_STRENGTH_ELO, engine_options::ELO_STEP,
                             engine_options::dialog_elo(options_)};
    const std::optional<int> answer = dialogs_.choose_elo ? dialogs_.choose_elo(this, request) : std::nullopt;
    if (answer) {
        const int knowledge = engine_options::choose_elo(options_, *answer);
        send_command(knowledge != 0 ? protocol::style_command(knowledge) : protocol::elo_style_command(options_.elo));
    }
    // The click toggled the item's mark; the options say what it shows.
    show_options();
}

void TForm1::Save1Click() { emit settings_save_requested(); }

// View menu

void TForm1::Movesandanalysis1Click() {
    if (companions_.analysis) companions_.analysis->toggle();
}

// Help menu

void TForm1::Getstart1Click() {
    Tfrm_readme* readme = companions_.readme;
    if (!readme) return;
    if (const std::optional<QString> path = readme->find(QString::fromStdString(session_.program_folder()))) {
        if (!readme->load_file(*path)) return;
    } else {
        dialogs_.message(this, QStringLiteral("Message"), QStringLiteral("file readme not found"));
    }
    readme->exec();
}

void TForm1::About1Click() {
    if (companions_.about) companions_.about->exec();
}

// Ending the run: closing the window or Game > Exit asks the program to end
// it, which writes the settings, lets the engine save the game, and quits.

void TForm1::show_title_and_status(const QString& text) {
    picture_.draw_title();
    paint_board();
    status_line_.clear();
    status_label_->setText(text);
    status_label_->repaint();
}

void TForm1::closeEvent(QCloseEvent* event) {
    emit shutdown_requested();
    event->accept();
}

void TForm1::Exit1Click() { emit shutdown_requested(); }
