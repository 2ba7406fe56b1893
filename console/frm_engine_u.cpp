#include "console/frm_engine_u.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <optional>

#include "common/paths.h"
#include "console/engine_start.h"
#include "console/transcript_model.h"
#include "engine/engine_session.h"
#include "windows/user_dialogs.h"
#include "windows/window_placement.h"

namespace {

constexpr int DESIGN_WIDTH = 648;
constexpr int DESIGN_HEIGHT = 548;
constexpr int DESIGN_TOP = 70;
constexpr int DESIGN_LEFT = 87;

QString to_qt(const std::string& text) { return QString::fromStdString(text); }
std::string to_std(const QString& text) { return text.toStdString(); }

// Names a control, puts it where the window's layout has it and gives its hint.
template <typename Control>
Control* placed(Control* control, const char* name, const QRect& geometry, const char* hint = nullptr) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    if (hint) control->setToolTip(QString::fromLatin1(hint));
    return control;
}

QLabel* label(QWidget* parent, const char* name, const char* caption, QPoint at) {
    auto* control = new QLabel(QString::fromLatin1(caption), parent);
    control->setObjectName(QString::fromLatin1(name));
    control->move(at);
    return control;
}

}  // namespace

Tfrm_engine::Tfrm_engine(EngineSession& session, const UserDialogs& dialogs, const settings::WindowBounds& bounds,
                         QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), dialogs_(dialogs) {
    build_layout();
    FormCreate(bounds);
}

void Tfrm_engine::build_layout() {
    setObjectName(QStringLiteral("frm_engine"));
    setWindowTitle(QStringLiteral("Engine  input-output"));
    QFont font = this->font();
    font.setPixelSize(14);
    setFont(font);
    resize(DESIGN_WIDTH, DESIGN_HEIGHT);
    move(DESIGN_LEFT, DESIGN_TOP);

    memo_engine_dialog = placed(new QListView(this), "memo_engine_dialog", {25, 9, 592, 285}, "Engine input-output");
    memo_engine_dialog->setUniformItemSizes(true);
    memo_engine_dialog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_engine_dialog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_engine_dialog->setWordWrap(false);
    memo_engine_dialog->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    memo_engine_dialog->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* model = new TranscriptModel(session_.transcript(), this);
    memo_engine_dialog->setModel(model);
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] { follow_ = following_newest(); });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { follow_new_lines(); });

    chb_enable = placed(new QCheckBox(QStringLiteral("Enable"), this), "chb_enable", {304, 312, 97, 17});

    Label4 = label(this, "Label4", "Programm dir", {25, 328});
    edit_prog_dir = placed(new QLineEdit(this), "edit_prog_dir", {25, 356, 435, 24}, "Click 'Select' button ");
    cmd_install = button("cmd_install", "Select", {524, 336, 93, 31}, "Select new engine  executable");
    cmd_start = button("cmd_start", "Start", {524, 375, 93, 31}, "Before send command <quit>");

    Label2 = label(this, "Label2", "Programm name", {25, 387});
    edit_prog_name =
        placed(new QLineEdit(this), "edit_prog_name", {25, 407, 435, 24}, "Click 'Select' button for change");
    cmd_kill = button("cmd_kill", "Kill", {524, 415, 93, 31}, "Send before command <quit>");

    Label3 = label(this, "Label3", "Send command", {25, 452});
    edit_send_command = placed(new QLineEdit(QStringLiteral("help"), this), "edit_send_command", {25, 479, 435, 24},
                               "Type command and press Enter");
    cmd_send = button("cmd_send", "Send", {528, 472, 89, 33}, nullptr);

    QWidget* const tab_order[] = {edit_send_command, edit_prog_name, memo_engine_dialog, cmd_start, cmd_kill,
                                  edit_prog_dir,     cmd_install,    cmd_send,           chb_enable};
    for (std::size_t i = 0; i + 1 < std::size(tab_order); ++i) setTabOrder(tab_order[i], tab_order[i + 1]);

    connect(cmd_start, &QPushButton::clicked, this, [this] { cmd_startClick(); });
    connect(cmd_kill, &QPushButton::clicked, this, [this] { cmd_killClick(); });
    connect(cmd_install, &QPushButton::clicked, this, [this] { cmd_installClick(); });
    connect(cmd_send, &QPushButton::clicked, this, [this] { cmd_sendClick(); });
    connect(edit_send_command, &QLineEdit::returnPressed, this, [this] { cmd_sendClick(); });
    connect(chb_enable, &QCheckBox::clicked, this, [this] { chb_enableClick(); });

    // The two edits are the controls of the session's engine: whatever they
    // hold, typed or chosen with Select, is what starts and where commands
    // are written from.
    connect(edit_prog_dir, &QLineEdit::textChanged, this,
            [this](const QString& text) { session_.set_program_folder(to_std(text)); });
    connect(edit_prog_name, &QLineEdit::textChanged, this,
            [this](const QString& text) { session_.set_program_name(to_std(text)); });
    // The command edit holds the last command until it is written.
    connect(&session_, &EngineSession::command_sent, this, [this](const QString& text, bool written) {
        if (written)
            edit_send_command->clear();
        else
            edit_send_command->setText(text);
    });
    centre_when_first_shown(*this);
}

QPushButton* Tfrm_engine::button(const char* name, const char* caption, const QRect& geometry, const char* hint) {
    auto* control = placed(new QPushButton(QString::fromLatin1(caption), this), name, geometry, hint);
    // Enter in the command edit sends; no button is a default button, so
    // Enter anywhere else sends nothing.
    control->setAutoDefault(false);
    return control;
}

void Tfrm_engine::FormCreate(const settings::WindowBounds& bounds) {
    show_program();
    // Never smaller than half its designed size, and on a screen.
    place_window(*this, bounds, {DESIGN_WIDTH / 2, DESIGN_HEIGHT / 2});
    make_enable(false);
}

void Tfrm_engine::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Lines kept arriving while the window was hidden: show the newest.
    memo_engine_dialog->scrollToBottom();
}

void Tfrm_engine::cmd_startClick() {
    console::start_engine(session_, dialogs_, this);
    // The bundled engine may have been taken instead of the one that failed.
    show_program();
}

void Tfrm_engine::show_program() {
    edit_prog_dir->setText(to_qt(session_.program_folder()));
    edit_prog_name->setText(to_qt(session_.program_name()));
}

void Tfrm_engine::cmd_sendClick() { (void)session_.send(to_std(edit_send_command->text())); }

void Tfrm_engine::cmd_killClick() { session_.kill(); }

void Tfrm_engine::cmd_installClick() {
    UserDialogs::FileRequest request;
    request.title = QStringLiteral("Select engine");
    request.filter = QStringLiteral("chess engine (*)");
    request.executables_only = true;
    // The engine's folder, where its neighbours usually are.
    request.initial_directory = edit_prog_dir->text();
    const std::optional<QString> chosen = dialogs_.open_file(this, request);
    if (!chosen) return;
    const QFileInfo file(*chosen);
    if (!file.exists() || file.isDir()) return;
    const std::string path = to_std(file.absoluteFilePath());
    edit_prog_dir->setText(to_qt(paths::folder_of(path)));
    edit_prog_name->setText(to_qt(paths::name_of(path)));
}

void Tfrm_engine::chb_enableClick() {
    switch (chb_enable->checkState()) {
    case Qt::Unchecked: make_enable(false); break;
    case Qt::Checked: make_enable(true); break;
    case Qt::PartiallyChecked: break;
    }
}

void Tfrm_engine::make_enable(bool enable) {
    for (QWidget* control :
         std::initializer_list<QWidget*>{cmd_start, cmd_kill, cmd_install, edit_prog_dir, edit_prog_name})
        control->setEnabled(enable);
}

void Tfrm_engine::gather_settings(settings::Settings& value) const { value.console = {y(), x(), width(), height()}; }

bool Tfrm_engine::following_newest() const {
    const QScrollBar* bar = memo_engine_dialog->verticalScrollBar();
    return bar == nullptr || bar->value() >= bar->maximum();
}

void Tfrm_engine::follow_new_lines() {
    if (follow_ && isVisible()) memo_engine_dialog->scrollToBottom();
}
