/*
 * Shows the engine's moves, search lines, hint and score graph in a window of its own. Batches of
 * replies from the session pass through read_replies into state_, and show_moves and show_thinking
 * then redraw the widgets from state_ alone. Clicks and follow-up questions go back to the engine
 * through send. While the window is hidden, replies are not read and commands are dropped, so
 * showEvent asks for the move list to catch up.
 */
#include "board/analysis_window.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "board/score_graph.h"
#include "engine/engine_session.h"
#include "windows/elided_label.h"
#include "windows/window_placement.h"

namespace {

constexpr int DEFAULT_WIDTH = 360;
constexpr int DEFAULT_HEIGHT = 520;
// The last thinking column. The ones before it fit their contents, and this one takes the width
// left over, because make_table stretches the last section.
constexpr int PV_COLUMN = 4;

QTableWidget* make_table(QWidget* parent, const char* name, const QStringList& headers) {
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// The caller hands the item to setItem, which makes the table its owner and deletes the item it
// replaces.
QTableWidgetItem* text_item(const std::string& text) {
    auto* item = new QTableWidgetItem(QString::fromStdString(text));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

}  // namespace

AnalysisWindow::AnalysisWindow(EngineSession& session, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session) {
    setObjectName(QStringLiteral("analysis_window"));
    setWindowTitle(QString::fromLatin1(TITLE));
    resize(DEFAULT_WIDTH, DEFAULT_HEIGHT);

    moves_ = make_table(this, "move_table", {QString(), QString()});
    // Needs moves_ to exist already; it fills in the two empty headers given just above.
    set_game_type(std::string(settings::DEFAULT_GAME_TYPE));
    moves_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    end_label_ = new ElidedLabel(this);
    end_label_->setObjectName(QStringLiteral("end_label"));
    thinking_ = make_table(this, "thinking_table",
                           {QStringLiteral("Depth"), QStringLiteral("Score"), QStringLiteral("Nodes"),
                            QStringLiteral("N/s"), QStringLiteral("Line")});
    thinking_->verticalHeader()->hide();
    // One row a depth: a long line is cut short, and told whole by its tip.
    thinking_->setWordWrap(false);
    thinking_->setTextElideMode(Qt::ElideRight);
    for (int column = 0; column < PV_COLUMN; ++column)
        thinking_->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    graph_ = new ScoreGraph(this);
    hint_button_ = new QPushButton(QStringLiteral("Hint"), this);
    hint_button_->setObjectName(QStringLiteral("hint_button"));
    // A long hint or error is cut short, never widening the window.
    hint_label_ = new ElidedLabel(this);
    hint_label_->setObjectName(QStringLiteral("hint_label"));
    hint_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* hint_row = new QHBoxLayout;
    hint_row->addWidget(hint_button_);
    hint_row->addWidget(hint_label_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(moves_, 3);
    layout->addWidget(end_label_);
    layout->addWidget(thinking_, 2);
    layout->addWidget(graph_, 2);
    layout->addLayout(hint_row);

    // Ctrl+M closes the window from itself, as it opens and closes it from the board.
    auto* close_action = new QAction(this);
    close_action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    connect(close_action, &QAction::triggered, this, [this] { toggle(); });
    // The shortcut works only once its action is added to a widget, and then only while this
    // window is the active one.
    addAction(close_action);

    connect(moves_, &QTableWidget::cellClicked, this, [this](int row, int column) { move_clicked(row, column); });
    connect(hint_button_, &QPushButton::clicked, this, [this] { hint_clicked(); });
    // Another engine may know what the last one did not, and plays another game.
    connect(&session_, &EngineSession::start_tried, this, [this] {
        // A try that leaves no engine running changes nothing shown here.
        if (!session_.running()) return;
        state_.engine_started();
        show_cleared();
    });
    connect(&session_, &EngineSession::replies_arrived, this,
            [this](const std::vector<engine_reply::Reply>& replies) { read_replies(replies); });
}

void AnalysisWindow::toggle() { setVisible(!isVisible()); }

// The index counts from 0 but "goto" takes a number of moves, so a click on the first move (index
// 0) sends "goto 1". The position that answers "getboard" marks the state as changed, and
// read_replies then asks for the move list again. A cell without a move sends nothing.
void AnalysisWindow::move_clicked(int row, int column) {
    const std::optional<std::size_t> index = analysis::move_at(state_.moves(), {row, column});
    if (!index) return;
    const std::optional<std::string> command = state_.go_to_command(*index + 1);
    if (!command) return;
    send(*command);
    send("getboard");
}

// Runs for the button and again from read_replies when a postponed hint falls due. The state is
// told first, since it takes an error as the hint's refusal only after a hint was noted.
void AnalysisWindow::hint_clicked() {
    state_.note_command("hint");
    send("hint");
    hint_label_->setText(QStringLiteral("..."));
}

void AnalysisWindow::set_game_type(const std::string& game_type) {
    const auto text = [](std::string_view name) {
        // A string_view need not end in a zero byte, so its length is passed along.
        return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    };
    const std::array<std::string_view, 2> names = analysis::side_names(game_type);
    moves_->setHorizontalHeaderLabels({text(names[0]), text(names[1])});
}

void AnalysisWindow::clear_for_new_game() {
    state_.clear_for_new_game();
    show_cleared();
}

void AnalysisWindow::show_cleared() {
    // show_thinking leaves the label alone when there is no hint, so the old text has to be
    // removed here.
    hint_label_->clear();
    show_moves();
    show_thinking();
}

void AnalysisWindow::apply_settings(const settings::Settings& value) {
    const settings::WindowBounds& bounds = value.analysis;
    // Remembers that the settings already told of this window, so that gather_settings writes it
    // back even if it is never shown in this run.
    keep_settings_ = value.analysis_open.has_value() || bounds != settings::WindowBounds{};
    // Never smaller than half its designed size, and on a screen.
    place_window(*this, bounds, {DEFAULT_WIDTH / 2, DEFAULT_HEIGHT / 2});
    if (value.analysis_open.value_or(false)) show();
}

void AnalysisWindow::gather_settings(settings::Settings& value) const {
    if (!keep_settings_ && !ever_shown_) return;
    // The order is top before left: y() comes first, then x().
    value.analysis = {y(), x(), width(), height()};
    value.analysis_open = isVisible();
}

void AnalysisWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Set on the first showing and not reset in this function, so a window closed again still has
    // its bounds saved.
    ever_shown_ = true;
    // What came while the window was closed was not read: ask afresh.
    send(state_.move_list_command());
}

void AnalysisWindow::read_replies(const std::vector<engine_reply::Reply>& replies) {
    if (!isVisible()) return;
    for (const engine_reply::Reply& reply : replies) state_.read(reply);
    // Asked once after the whole batch: three position replies together still send one request.
    if (state_.take_position_changed()) send(state_.move_list_command());
    if (state_.take_hint_due()) hint_clicked();
    show_moves();
    show_thinking();
}

void AnalysisWindow::send(const std::string& command) {
    if (!isVisible()) return;
    session_.send(command);
}

void AnalysisWindow::show_moves() {
    const analysis::MoveList& list = state_.moves();
    moves_->setRowCount(analysis::row_count(list));
    QStringList numbers;
    for (int row = 0; row < moves_->rowCount(); ++row)
        numbers << QString::fromStdString(analysis::row_number(list, row));
    moves_->setVerticalHeaderLabels(numbers);
    for (int row = 0; row < moves_->rowCount(); ++row)
        for (int column = 0; column < 2; ++column) {
            // Cells with no move, such as the one after a last move by the first side, get an
            // empty item, which also replaces text from a longer list.
            const std::optional<std::size_t> index = analysis::move_at(list, {row, column});
            moves_->setItem(row, column, text_item(index ? list.moves[*index] : std::string()));
        }
    moves_->clearSelection();
    // current counts the moves that lead to the position shown, so 5 selects the move at index 4,
    // and 0 selects none. Selecting from code does not emit cellClicked, so a redraw sends no
    // "goto".
    if (list.current > 0) {
        const analysis::MoveCell cell = analysis::cell_of(list, list.current - 1);
        moves_->setCurrentCell(cell.row, cell.column);
        moves_->scrollToItem(moves_->item(cell.row, cell.column));
    }
    end_label_->setText(QString::fromStdString(state_.game_end()));
}

void AnalysisWindow::show_thinking() {
    const std::vector<analysis::Thinking>& rows = state_.thinking();
    thinking_->setRowCount(static_cast<int>(rows.size()));
    // The deepest line first.
    for (std::size_t index = 0; index < rows.size(); ++index) {
        // The state keeps the oldest line first, so the rows are read backwards: of three lines,
        // table row 0 takes rows[2] and row 2 takes rows[0].
        const analysis::Thinking& row = rows[rows.size() - 1 - index];
        const int at = static_cast<int>(index);
        thinking_->setItem(at, 0, text_item(std::to_string(row.depth)));
        thinking_->setItem(at, 1, text_item(row.score));
        thinking_->setItem(at, 2, text_item(std::to_string(row.nodes)));
        thinking_->setItem(at, 3, text_item(std::to_string(row.nodes_per_second)));
        QTableWidgetItem* line = text_item(row.pv);
        line->setToolTip(line->text());
        thinking_->setItem(at, PV_COLUMN, line);
    }
    // There is one score more than there are moves, as the first position counts too: four moves
    // give indexes 0 to 4.
    graph_->set_scores(state_.scores_by_move(), state_.moves().current);
    // With neither a hint nor a wait the label stays as it is, which keeps the "..." of
    // hint_clicked until an answer comes.
    if (!state_.hint().empty())
        hint_label_->setText(QString::fromStdString(state_.hint()));
    else if (state_.hint_waiting())
        hint_label_->setText(QString::fromLatin1(HINT_WAITING));
}
