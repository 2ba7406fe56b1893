#include "board/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>

#include "app/application_state.h"
#include "board/board_text.h"
#include "board/board_view.h"
#include "board/move_entry.h"
#include "board/position_cells.h"
#include "engine/frm_engine_u.h"
#include "engine/protocol.h"
#include "engine/transcript_model.h"
#include "settings/ini_file.h"
#include "settings/settings_keys.h"
#include "windows/AboutBox_u.h"
#include "windows/frm_readme_u.h"

namespace {

constexpr int TIME_SECONDS[] = {3, 5, 7, 10, 15, 20, 30};
constexpr int DEFAULT_TIME = 7;
constexpr qsizetype MAX_PASTED_POSITION = 1023;
constexpr qsizetype MAX_PASTED_MOVES = 4095;
constexpr int COPY_MOVES_ATTEMPTS = 3;
constexpr int COPY_MOVES_WAIT_MS = 1000;

QAction* add_item(QMenu* menu, const char* caption, const QKeySequence& shortcut = {}) {
    QAction* item = menu->addAction(QString::fromLatin1(caption));
    if (!shortcut.isEmpty()) item->setShortcut(shortcut);
    return item;
}

// Menu items hold their own check marks and their handlers set them; so a
// click must not toggle the mark before the handler runs.
template <typename Handler>
void on_click(QAction* item, Handler handler) {
    QObject::connect(item, &QAction::triggered, item, [item, handler] {
        if (item->isCheckable()) item->setChecked(!item->isChecked());
        handler();
    });
}

}  // namespace

TForm1::TForm1(AppContext& context, QWidget* parent) : QMainWindow(parent), context_(context) {
    setWindowTitle(QStringLiteral("Marlivant"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    QFont font = this->font();
    font.setPixelSize(14);
    setFont(font);

    build_menus();
    board_view_ = new BoardView(*this, this);
    QPalette green = board_view_->palette();
    green.setColor(QPalette::Window, QColor(0, 128, 0));
    board_view_->setPalette(green);
    board_view_->setAutoFillBackground(true);
    setCentralWidget(board_view_);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setFixedHeight(STATUS_BAR_HEIGHT);
    status_label_ = new QLabel(StatusBar1);
    status_label_->setTextFormat(Qt::PlainText);
    StatusBar1->addWidget(status_label_, 1);
    setStatusBar(StatusBar1);

    resize(DESIGN_CLIENT_WIDTH, menuBar()->sizeHint().height() + DESIGN_CLIENT_HEIGHT);
    move(DESIGN_LEFT, DESIGN_TOP);

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();

    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::build_menus() {
    Game1 = menuBar()->addMenu(QStringLiteral("Game"));
    New1 = add_item(Game1, "New", QKeySequence(Qt::CTRL | Qt::Key_N));
    Reversboard1 = add_item(Game1, "Reverse board");
    Reversboard1->setCheckable(true);
    Go1 = add_item(Game1, "Go", QKeySequence(Qt::CTRL | Qt::Key_A));
    Force1 = add_item(Game1, "Stop", QKeySequence(Qt::CTRL | Qt::Key_F));
    Game1->addSeparator();
    Homeup1 = add_item(Game1, "Home   up");
    Enddown1 = add_item(Game1, "End      down");
    Undo1 = add_item(Game1, "Undo    left");
    Redo1 = add_item(Game1, "Redo   right");
    Game1->addSeparator();
    SaveGameAs1 = add_item(Game1, "Save game as", QKeySequence(Qt::CTRL | Qt::Key_S));
    Loadgameas1 = add_item(Game1, "Load game as", QKeySequence(Qt::CTRL | Qt::Key_O));
    Synchronize1 = add_item(Game1, "Synchronize", QKeySequence(Qt::CTRL | Qt::Key_D));
    Debug1 = add_item(Game1, "Debug");
    Game1->addSeparator();
    Copy1 = add_item(Game1, "Copy moves", QKeySequence(Qt::CTRL | Qt::Key_C));
    Load1 = add_item(Game1, "Past moves", QKeySequence(Qt::CTRL | Qt::Key_V));
    Copyposition1 = add_item(Game1, "Copy position");
    Pastposition1 = add_item(Game1, "Past position");
    Exit1 = add_item(Game1, "Exit");

    Options1 = menuBar()->addMenu(QStringLiteral("Options"));
    ime1 = Options1->addMenu(QStringLiteral("Time"));
    N3sec1 = add_item(ime1, "3 sec");
    N5sec1 = add_item(ime1, "5 sec");
    N7sec1 = add_item(ime1, "7 sec");
    N10sec1 = add_item(ime1, "10 sec");
    N15sec1 = add_item(ime1, "15 sec");
    N20sec1 = add_item(ime1, "20 sec");
    N30sec1 = add_item(ime1, "30 sec");
    for (QAction* item : {N3sec1, N5sec1, N7sec1, N10sec1, N15sec1, N20sec1, N30sec1}) item->setCheckable(true);
    N7sec1->setChecked(true);
    Gametype1 = Options1->addMenu(QStringLiteral("Game type"));
    chess1 = add_item(Gametype1, "chess");
    checkers1 = add_item(Gametype1, "checkers");
    chess1->setCheckable(true);
    checkers1->setCheckable(true);
    chess1->setChecked(true);
    Knowledge1 = Options1->addMenu(QStringLiteral("Knowledge"));
    N11 = add_item(Knowledge1, "1");
    N21 = add_item(Knowledge1, "2");
    N31 = add_item(Knowledge1, "3");
    for (QAction* item : {N11, N21, N31}) item->setCheckable(true);
    Options1->addSeparator();
    Save1 = add_item(Options1, "Save");

    Help1 = menuBar()->addMenu(QStringLiteral("Help"));
    Getstart1 = add_item(Help1, "Info");
    About1 = add_item(Help1, "About");

    on_click(New1, [this] { New1Click(); });
    on_click(Reversboard1, [this] { Reversboard1Click(); });
    on_click(Go1, [this] { Go1Click(); });
    on_click(Force1, [this] { Force1Click(); });
    on_click(Homeup1, [this] { Homeup1Click(); });
    on_click(Enddown1, [this] { Enddown1Click(); });
    on_click(Undo1, [this] { Undo1Click(); });
    on_click(Redo1, [this] { Redo1Click(); });
    on_click(SaveGameAs1, [this] { SaveGameAs1Click(); });
    on_click(Loadgameas1, [this] { Loadgameas1Click(); });
    on_click(Synchronize1, [this] { Synchronize1Click(); });
    on_click(Debug1, [this] { Debug1Click(); });
    on_click(Copy1, [this] { Copy1Click(); });
    on_click(Load1, [this] { Load1Click(); });
    on_click(Copyposition1, [this] { Copyposition1Click(); });
    on_click(Pastposition1, [this] { Pastposition1Click(); });
    on_click(Exit1, [this] { Exit1Click(); });
    on_click(N3sec1, [this] { N3sec1Click(); });
    on_click(N5sec1, [this] { N5sec1Click(); });
    on_click(N7sec1, [this] { N7sec1Click(); });
    on_click(N10sec1, [this] { N10sec1Click(); });
    on_click(N15sec1, [this] { N15sec1Click(); });
    on_click(N20sec1, [this] { N20sec1Click(); });
    on_click(N30sec1, [this] { N30sec1Click(); });
    on_click(chess1, [this] { chess1Click(); });
    on_click(checkers1, [this] { checkers1Click(); });
    on_click(N11, [this] { N11Click(); });
    on_click(N21, [this] { N21Click(); });
    on_click(N31, [this] { N31Click(); });
    on_click(Save1, [this] { Save1Click(); });
    on_click(Getstart1, [this] { Getstart1Click(); });
    on_click(About1, [this] { About1Click(); });
}

void TForm1::FormCreate() {
    img_board_ = QImage(board::BOARD_PIXELS, board::BOARD_PIXELS, QImage::Format_RGB32);
    img_phone_ = QImage(board::BOARD_PIXELS, board::BOARD_PIXELS, QImage::Format_RGB32);
    artwork_ = Artwork::built_in();
    title_picture_ = choose_title_picture(QString::fromStdString(settings::engine_path(context_)), artwork_.title);
    draw_title();
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            draw_on_phone(board::square_x(c), board::square_y(r),
                          board::square_colour[r][c] == 1 ? artwork_.dark_square : artwork_.light_square);
    read_settings();
}

void TForm1::read_settings() {
    const IniFile file = IniFile::load(context_.settings_path);
    settings::read_board_settings(file, *this, context_);
}

// Drawing

void TForm1::draw_on_board(int x, int y, const QImage& picture) {
    QPainter painter(&img_board_);
    painter.drawImage(x, y, picture);
}

void TForm1::draw_on_phone(int x, int y, const QImage& picture) {
    QPainter painter(&img_phone_);
    painter.drawImage(x, y, picture);
}

void TForm1::draw_title() {
    QPainter painter(&img_board_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(0, 0, board::BOARD_PIXELS, board::BOARD_PIXELS), title_picture_);
}

void TForm1::draw_position(const std::string& text) {
    QPainter painter(&img_board_);
    painter.drawImage(0, 0, img_phone_);
    const bool is_chess = context_.game_type == "chess";
    const bool turned = reversed();
    for (const board::PlacedPiece& piece : board::pieces_to_draw(text)) {
        const QImage* picture = artwork_.picture_for(piece.letter, is_chess);
        if (!picture) continue;
        painter.drawImage(board::square_x(board::view_column(piece.cell % 8, turned)),
                          board::square_y(board::view_row(piece.cell / 8, turned)), *picture);
    }
}

QRect TForm1::board_area() const { return QRect(0, 0, board_view_->width(), board_view_->height()); }

void TForm1::paint_onto(QWidget& view) {
    QPainter painter(&view);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(0, 0, view.width(), view.height()), img_board_);
}

void TForm1::paint_board() { board_view_->repaint(); }

void TForm1::FormPaint() { paint_board(); }

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormPaint();
}

bool TForm1::reversed() const { return Reversboard1->isChecked(); }

// Polling

void TForm1::Timer1Timer() { poller_.tick(*this); }

bool TForm1::forms_ready() const { return context_.forms_ready && context_.console != nullptr; }

const Transcript& TForm1::transcript() const { return context_.console->transcript(); }

std::string TForm1::prog_name() const { return context_.console->edit_prog_name->text().toStdString(); }

void TForm1::set_caption(const std::string& text) { setWindowTitle(QString::fromStdString(text)); }

void TForm1::set_application_title(const std::string& text) { context_.set_application_title(text); }

void TForm1::send_command(const std::string& text) {
    if (context_.console) context_.console->send_command(text);
}

int TForm1::checked_knowledge() const {
    if (N11->isChecked()) return 1;
    if (N21->isChecked()) return 2;
    if (N31->isChecked()) return 3;
    return 0;
}

void TForm1::mark_square(int index) {
    const bool turned = reversed();
    draw_on_board(board::square_x(board::view_column(index % 8, turned)),
                  board::square_y(board::view_row(index / 8, turned)), artwork_.marker);
}

void TForm1::paint() { FormPaint(); }

// Every tick hands over the newest status line; only a new one is converted and shown.
void TForm1::set_status(const std::string& text) {
    if (text == status_line_) return;
    status_line_ = text;
    status_label_->setText(TranscriptModel::display_text(text));
}

QString TForm1::status_text() const { return status_label_->text(); }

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
    draw_on_board(board::square_x(cell->column), board::square_y(cell->row), artwork_.marker);
    const move_entry::Cell previous{last_click_col_, last_click_row_};
    if (!(*cell == previous)) {
        send_command(move_entry::compose_move(previous, *cell, reversed()));
        send_command(std::string(protocol::GETBOARD));
    }
    last_click_col_ = cell->column;
    last_click_row_ = cell->row;
    FormPaint();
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
    if (context_.console) context_.console->transcript().clear();
    send_command(std::string(protocol::NEW_GAME));
    send_command(std::string(protocol::GETBOARD));
}

void TForm1::Reversboard1Click() {
    Reversboard1->setChecked(!Reversboard1->isChecked());
    poller_.clear_board_text();
    send_command(std::string(protocol::GETBOARD));
}

void TForm1::Go1Click() {
    send_command(std::string(protocol::GO));
    send_command(std::string(protocol::GETBOARD));
}

void TForm1::Force1Click() { send_command(std::string(protocol::FORCE)); }

void TForm1::Homeup1Click() {
    send_command(std::string(protocol::UP));
    send_command(std::string(protocol::GETBOARD));
}

void TForm1::Enddown1Click() {
    send_command(std::string(protocol::END));
    send_command(std::string(protocol::GETBOARD));
}

void TForm1::Undo1Click() {
    if (!isActiveWindow()) return;
    send_command(std::string(protocol::UNDO));
    send_command(std::string(protocol::GETBOARD));
}

void TForm1::Redo1Click() {
    if (!isActiveWindow()) return;
    send_command(std::string(protocol::REDO));
    send_command(std::string(protocol::GETBOARD));
}

QString TForm1::first_dialog_directory() const {
    const QString directory = context_.console ? context_.console->edit_prog_dir->text() : QString();
    return directory.isEmpty() ? QDir::currentPath() : directory;
}

void TForm1::SaveGameAs1Click() {
    if (first_save_dialog_) {
        save_dialog_directory_ = first_dialog_directory();
        first_save_dialog_ = false;
    }
    UserDialogs::FileRequest request;
    request.filter = QStringLiteral("marlivant game *.mvg (*.mvg)");
    request.initial_directory = save_dialog_directory_;
    const std::optional<QString> chosen = context_.dialogs.save_file(this, request);
    if (!chosen) return;
    QString path = *chosen;
    if (!path.contains(QStringLiteral(".mvg"))) path += QStringLiteral(".mvg");
    send_command(protocol::save_command(path.toStdString()));
}

void TForm1::Loadgameas1Click() {
    try {
        if (first_open_dialog_) {
            open_dialog_directory_ = first_dialog_directory();
            first_open_dialog_ = false;
        }
        UserDialogs::FileRequest request;
        request.title = QStringLiteral("Open game");
        request.filter = QStringLiteral("marlivant game *.mvg (*.mvg)");
        request.initial_directory = open_dialog_directory_;
        const std::optional<QString> chosen = context_.dialogs.open_file(this, request);
        if (!chosen) return;
        const QFileInfo file(*chosen);
        if (!file.isFile()) return;
        send_command(protocol::load_command(file.absoluteFilePath().toStdString()));
        Synchronize1Click();
    } catch (...) {
        context_.dialogs.message(this, QStringLiteral("error"), QStringLiteral("unexpected exception"));
    }
}

void TForm1::Synchronize1Click() {
    poller_.clear_board_text();
    send_command(std::string(protocol::GETBOARD));
    FormPaint();
}

void TForm1::Debug1Click() {
    if (!context_.console) return;
    context_.console->show();
    context_.console->raise();
    context_.console->activateWindow();
}

// Clipboard

void TForm1::Copy1Click() {
    for (int attempt = 0; attempt < COPY_MOVES_ATTEMPTS; ++attempt) {
        send_command(std::string(protocol::GETMOVES));
        context_.dialogs.sleep(COPY_MOVES_WAIT_MS);
        QCoreApplication::processEvents();
        if (!context_.console) return;
        const Transcript& lines = context_.console->transcript();
        for (std::size_t i = lines.size(); i-- > 0;) {
            if (!protocol::is_moves_reply(lines.line(i))) continue;
            QGuiApplication::clipboard()->setText(QString::fromStdString(protocol::moves_list(lines.line(i))));
            return;
        }
    }
}

void TForm1::Load1Click() {
    const std::string text =
        protocol::trim_chars(QGuiApplication::clipboard()->text().toStdString(), protocol::TRIM_MOVES_PASTE);
    if (QString::fromStdString(text).size() > MAX_PASTED_MOVES) return;
    std::string moves = text;
    for (char& c : moves)
        if (c == ' ') c = '\n';
    send_command(std::string(protocol::FORCE));
    send_command(moves);
    send_command(std::string(protocol::GETBOARD));
}

void TForm1::Copyposition1Click() {
    QGuiApplication::clipboard()->setText(
        QString::fromStdString(protocol::trim_chars(poller_.board_text(), protocol::TRIM_POSITION)));
}

void TForm1::Pastposition1Click() {
    const std::string text =
        protocol::trim_chars(QGuiApplication::clipboard()->text().toStdString(), protocol::TRIM_POSITION);
    if (QString::fromStdString(text).size() > MAX_PASTED_POSITION) return;
    // A line break inside the text would reach the engine as a second
    // command; only the final carriage return the trimming keeps may stay.
    std::string_view inner = text;
    if (!inner.empty() && inner.back() == '\r') inner.remove_suffix(1);
    if (inner.find_first_of("\r\n") != std::string_view::npos) return;
    send_command(protocol::setboard_command(text));
    send_command(std::string(protocol::GETBOARD));
}

// Options menu

int TForm1::get_time_sec() const {
    const QAction* items[] = {N3sec1, N5sec1, N7sec1, N10sec1, N15sec1, N20sec1, N30sec1};
    for (int i = 0; i < 7; ++i)
        if (items[i]->isChecked()) return TIME_SECONDS[i];
    return DEFAULT_TIME;
}

void TForm1::set_time_sec(int seconds) {
    QAction* items[] = {N3sec1, N5sec1, N7sec1, N10sec1, N15sec1, N20sec1, N30sec1};
    for (QAction* item : items) item->setChecked(false);
    for (int i = 0; i < 7; ++i) {
        if (TIME_SECONDS[i] == seconds) {
            items[i]->setChecked(true);
            return;
        }
    }
    N7sec1->setChecked(true);
}

void TForm1::choose_time(int seconds) {
    set_time_sec(seconds);
    send_command(protocol::time_command(seconds));
}

void TForm1::N3sec1Click() { choose_time(3); }
void TForm1::N5sec1Click() { choose_time(5); }
void TForm1::N7sec1Click() { choose_time(7); }
void TForm1::N10sec1Click() { choose_time(10); }
void TForm1::N15sec1Click() { choose_time(15); }
void TForm1::N20sec1Click() { choose_time(20); }
void TForm1::N30sec1Click() { choose_time(30); }

void TForm1::check_game_type(bool chess) {
    chess1->setChecked(chess);
    checkers1->setChecked(!chess);
}

void TForm1::chess1Click() {
    context_.game_type = "chess";
    check_game_type(true);
    Synchronize1Click();
}

void TForm1::checkers1Click() {
    context_.game_type = "checkers";
    check_game_type(false);
    Synchronize1Click();
}

void TForm1::choose_knowledge(QAction* item, int level) {
    send_command(protocol::style_command(level));
    for (QAction* each : {N11, N21, N31}) each->setChecked(each == item);
}

void TForm1::N11Click() { choose_knowledge(N11, 1); }
void TForm1::N21Click() { choose_knowledge(N21, 2); }
void TForm1::N31Click() { choose_knowledge(N31, 3); }

bool TForm1::Save1Click() {
    IniFile file = IniFile::load(context_.settings_path);
    settings::write_all_settings(file, *this, context_.console, context_);
    std::string reason;
    if (file.save(context_.settings_path, &reason)) return true;
    context_.dialogs.error(this,
                           QStringLiteral("Unable to write to %1").arg(QString::fromStdString(context_.settings_path)) +
                               (reason.empty() ? QString() : QStringLiteral("\n") + QString::fromStdString(reason)));
    return false;
}

// Help menu

void TForm1::About1Click() {
    if (context_.about) context_.about->exec();
}
