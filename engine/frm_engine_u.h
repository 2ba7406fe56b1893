#pragma once

#include <QWidget>
#include <string>

#include "engine/line_assembler.h"
#include "engine/pipeserv.h"
#include "engine/transcript.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTimer;
class TranscriptModel;
struct AppContext;

// The engine console: starts the engine, writes every command, and turns the
// engine's output into the transcript shown in its memo. Hidden unless asked
// for; it works the same whether shown or not.
class Tfrm_engine : public QWidget {
    Q_OBJECT
public:
    // Runs FormCreate: reads the settings and the command line, starts the
    // engine and writes the handshake.
    explicit Tfrm_engine(AppContext& context, QWidget* parent = nullptr);
    // Runs FormDestroy: asks the engine to quit.
    ~Tfrm_engine() override;

    // Puts the text into the command edit and sends it.
    void send_command(const std::string& text);

    void cmd_startClick();
    void cmd_killClick();
    void cmd_installClick();
    void cmd_sendClick();
    void chb_enableClick();
    void make_enable(bool enable);
    void Timer1Timer();

    [[nodiscard]] Transcript& transcript() { return transcript_; }
    [[nodiscard]] const Transcript& transcript() const { return transcript_; }

    QListView* memo_engine_dialog = nullptr;
    QCheckBox* chb_enable = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* edit_prog_dir = nullptr;
    QPushButton* cmd_install = nullptr;
    QPushButton* cmd_start = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* edit_prog_name = nullptr;
    QPushButton* cmd_kill = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* edit_send_command = nullptr;
    QPushButton* cmd_send = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build_layout();
    // A button of the layout, placed, with its hint.
    QPushButton* button(const char* caption, const QRect& geometry, const char* hint);
    void FormCreate();
    void FormDestroy();
    void append_line(std::string line);
    // Whether the memo shows its newest line, so new lines should scroll it.
    [[nodiscard]] bool following_newest() const;

    AppContext& context_;
    PipeServer pipe_server_;
    LineAssembler assembler_;
    Transcript transcript_;
    TranscriptModel* model_ = nullptr;
};
