#include "engine/frm_engine_u.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <optional>

#include "app/application_state.h"
#include "app/window_placement.h"
#include "board/Unit1.h"
#include "engine/protocol.h"
#include "engine/transcript_model.h"
#include "settings/ini_file.h"

namespace {

constexpr int DESIGN_WIDTH = 648;
constexpr int DESIGN_HEIGHT = 548;
constexpr int DESIGN_TOP = 70;
constexpr int DESIGN_LEFT = 87;

QString to_qt(const std::string& text) { return QString::fromStdString(text); }
std::string to_std(const QString& text) { return text.toStdString(); }

// Puts a control where the window's layout has it, with its hint.
template <typename Control>
Control* placed(Control* control, const QRect& geometry, const char* hint = nullptr) {
    control->setGeometry(geometry);
    if (hint) control->setToolTip(QString::fromLatin1(hint));
    return control;
}

// Makes a directory current for the length of one handler and puts the old
// one back when it ends, also when the change failed.
class DirectoryChange {
public:
    explicit DirectoryChange(const QString& directory)
        : previous_(QDir::currentPath()), changed_(QDir::setCurrent(directory)) {}
    ~DirectoryChange() { QDir::setCurrent(previous_); }
    DirectoryChange(const DirectoryChange&) = delete;
    DirectoryChange& operator=(const DirectoryChange&) = delete;
    [[nodiscard]] bool changed() const { return changed_; }

private:
    QString previous_;
    bool changed_;
};

}  // namespace

Tfrm_engine::Tfrm_engine(AppContext& context, QWidget* parent) : QWidget(parent, Qt::Window), context_(context) {
    build_layout();
    FormCreate();
}

Tfrm_engine::~Tfrm_engine() { FormDestroy(); }

void Tfrm_engine::build_layout() {
    setWindowTitle(QStringLiteral("Engine  input-output"));
    QFont font = this->font();
    font.setPixelSize(14);
    setFont(font);
    resize(DESIGN_WIDTH, DESIGN_HEIGHT);
    move(DESIGN_LEFT, DESIGN_TOP);

    memo_engine_dialog = placed(new QListView(this), {25, 9, 592, 285}, "Engine input-output");
    memo_engine_dialog->setUniformItemSizes(true);
    memo_engine_dialog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_engine_dialog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_engine_dialog->setWordWrap(false);
    memo_engine_dialog->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    memo_engine_dialog->setSelectionMode(QAbstractItemView::ExtendedSelection);
    model_ = new TranscriptModel(transcript_, this);
    memo_engine_dialog->setModel(model_);

    chb_enable = placed(new QCheckBox(QStringLiteral("Enable"), this), {304, 312, 97, 17});

    Label4 = new QLabel(QStringLiteral("Programm dir"), this);
    Label4->move(25, 328);
    // The engine's default directory: where marlivant itself lives, so a
    // fresh build finds tornval installed beside it.
    edit_prog_dir =
        placed(new QLineEdit(to_qt(context_.executable_dir), this), {25, 356, 435, 24}, "Click 'Select' button ");
    cmd_install = button("Select", {524, 336, 93, 31}, "Select new engine  executable");
    cmd_start = button("Start", {524, 375, 93, 31}, "Before send command <quit>");

    Label2 = new QLabel(QStringLiteral("Programm name"), this);
    Label2->move(25, 387);
    edit_prog_name =
        placed(new QLineEdit(QStringLiteral("tornval"), this), {25, 407, 435, 24}, "Click 'Select' button for change");
    cmd_kill = button("Kill", {524, 415, 93, 31}, "Send before command <quit>");

    Label3 = new QLabel(QStringLiteral("Send command"), this);
    Label3->move(25, 452);
    edit_send_command =
        placed(new QLineEdit(QStringLiteral("help"), this), {25, 479, 435, 24}, "Type command and press Enter");
    cmd_send = button("Send", {528, 472, 89, 33}, nullptr);

    QWidget* const tab_order[] = {edit_send_command, edit_prog_name, memo_engine_dialog, cmd_start, cmd_kill,
                                  edit_prog_dir,     cmd_install,    cmd_send,           chb_enable};
    for (std::size_t i = 0; i + 1 < std::size(tab_order); ++i) setTabOrder(tab_order[i], tab_order[i + 1]);

    connect(cmd_start, &QPushButton::clicked, this, [this] { cmd_startClick(); });
    connect(cmd_kill, &QPushButton::clicked, this, [this] { cmd_killClick(); });
    connect(cmd_install, &QPushButton::clicked, this, [this] { cmd_installClick(); });
    connect(cmd_send, &QPushButton::clicked, this, [this] { cmd_sendClick(); });
    connect(edit_send_command, &QLineEdit::returnPressed, this, [this] { cmd_sendClick(); });
    connect(chb_enable, &QCheckBox::clicked, this, [this] { chb_enableClick(); });

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
    centre_when_first_shown(*this);
}

QPushButton* Tfrm_engine::button(const char* caption, const QRect& geometry, const char* hint) {
    auto* control = placed(new QPushButton(QString::fromLatin1(caption), this), geometry, hint);
    // Enter in the command edit sends; no button is a default button, so
    // Enter anywhere else sends nothing.
    control->setAutoDefault(false);
    return control;
}

void Tfrm_engine::FormCreate() {
    {
        const IniFile settings = IniFile::load(context_.settings_path);
        edit_prog_dir->setText(to_qt(settings.read_string("frm_engine", "prog_dir", to_std(edit_prog_dir->text()))));
        edit_prog_name->setText(to_qt(settings.read_string("frm_engine", "prog_name", to_std(edit_prog_name->text()))));
        if (!context_.parameters.empty()) {
            edit_prog_dir->setText(to_qt(protocol::directory_part(context_.parameters[0])));
            edit_prog_name->setText(to_qt(protocol::file_name_part(context_.parameters[0])));
        }
        if (context_.parameters.size() >= 2) {
            context_.game_type = context_.parameters[1];
            if (context_.board) context_.board->check_game_type(context_.game_type == "chess");
        }
        const int top = static_cast<int>(settings.read_integer("frm_engine", "Top", y()));
        const int left = static_cast<int>(settings.read_integer("frm_engine", "Left", x()));
        const int width = static_cast<int>(settings.read_integer("frm_engine", "Width", this->width()));
        const int height = static_cast<int>(settings.read_integer("frm_engine", "Height", this->height()));
        move(left, top);
        resize(std::max(width, 1), std::max(height, 1));
    }
    pipe_server_.reset_server();
    cmd_startClick();
    edit_send_command->setText(to_qt(std::string(protocol::HANDSHAKE)));
    cmd_sendClick();
    make_enable(false);
}

void Tfrm_engine::FormDestroy() {
    edit_send_command->setText(to_qt(std::string(protocol::QUIT)));
    cmd_sendClick();
}

void Tfrm_engine::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Lines kept arriving while the window was hidden: show the newest.
    memo_engine_dialog->scrollToBottom();
}

void Tfrm_engine::cmd_startClick() {
    const QString directory = edit_prog_dir->text();
    std::optional<DirectoryChange> change;
    if (!directory.isEmpty()) {
        change.emplace(directory);
        if (!change->changed()) context_.dialogs.message(this, QString(), QStringLiteral("Set dir error!"));
    }
    // A failed start shows nothing: the next write reports it.
    (void)pipe_server_.start_engine(to_std(edit_prog_name->text()));
}

void Tfrm_engine::cmd_sendClick() {
    const QString directory = edit_prog_dir->text();
    std::optional<DirectoryChange> change;
    if (!directory.isEmpty()) {
        change.emplace(directory);
        if (!change->changed()) append_line(std::string(protocol::ERROR_SET_DIR) + to_std(directory));
    }
    const std::string line = to_std(edit_send_command->text()) + "\n";
    if (pipe_server_.write_command(line)) {
        append_line(std::string(protocol::ECHO_PREFIX) + pipe_server_.write_buffer());
        edit_send_command->clear();
    } else {
        append_line(std::string(protocol::ERROR_WRITE));
    }
}

void Tfrm_engine::send_command(const std::string& text) {
    edit_send_command->setText(to_qt(text));
    cmd_sendClick();
}

void Tfrm_engine::cmd_killClick() {
    append_line(std::string(protocol::KILL_LINE));
    pipe_server_.kill_engine();
}

void Tfrm_engine::cmd_installClick() {
    UserDialogs::FileRequest request;
    request.title = QStringLiteral("Select engine");
    request.filter = QStringLiteral("chess engine (*)");
    request.executables_only = true;
    const std::optional<QString> chosen = context_.dialogs.open_file(this, request);
    if (!chosen) return;
    const QFileInfo file(*chosen);
    if (!file.exists() || file.isDir()) return;
    const std::string path = to_std(file.absoluteFilePath());
    edit_prog_dir->setText(to_qt(protocol::directory_part(path)));
    edit_prog_name->setText(to_qt(protocol::file_name_part(path)));
}

void Tfrm_engine::chb_enableClick() {
    switch (chb_enable->checkState()) {
    case Qt::Unchecked: make_enable(false); break;
    case Qt::Checked: make_enable(true); break;
    case Qt::PartiallyChecked: break;
    }
}

void Tfrm_engine::make_enable(bool enable) {
    cmd_start->setEnabled(enable);
    cmd_kill->setEnabled(enable);
    cmd_install->setEnabled(enable);
    edit_prog_dir->setEnabled(enable);
    edit_prog_name->setEnabled(enable);
}

void Tfrm_engine::Timer1Timer() {
    const std::string chunk = pipe_server_.read_output();
    if (chunk.empty()) return;
    std::vector<std::string> lines = assembler_.assemble_lines(chunk);
    if (lines.empty()) return;
    // A chunk's lines go in as one insertion, so a flooding engine costs the
    // view one update per tick rather than one per line.
    const bool follow = following_newest();
    transcript_.append_lines(std::move(lines));
    if (follow && isVisible()) memo_engine_dialog->scrollToBottom();
}

bool Tfrm_engine::following_newest() const {
    const QScrollBar* bar = memo_engine_dialog->verticalScrollBar();
    return bar == nullptr || bar->value() >= bar->maximum();
}

void Tfrm_engine::append_line(std::string line) {
    const bool follow = following_newest();
    transcript_.append(std::move(line));
    if (follow && isVisible()) memo_engine_dialog->scrollToBottom();
}
