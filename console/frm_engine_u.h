#pragma once

#include <QWidget>
#include <string>

#include "settings/settings.h"

class EngineSession;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
struct UserDialogs;

// The engine console: the transcript of the engine session in its memo, a
// command line to write to the engine, and the controls that choose, start
// and kill the engine. Hidden unless asked for; the session works the same
// whether it is shown or not.
class Tfrm_engine : public QWidget {
    Q_OBJECT
public:
    // Runs FormCreate: shows the session's engine in the edits, takes the
    // stored size, starts the engine and writes the handshake.
    Tfrm_engine(EngineSession& session, const UserDialogs& dialogs, const settings::WindowBounds& bounds,
                QWidget* parent = nullptr);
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

    // The console's share of the settings: the engine and the window's bounds.
    void gather_settings(settings::Settings& value) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build_layout();
    // A button of the layout, placed, with its hint.
    QPushButton* button(const char* name, const char* caption, const QRect& geometry, const char* hint);
    void FormCreate(const settings::WindowBounds& bounds);
    void FormDestroy();
    // Keeps the newest line in sight when it was in sight before lines arrived.
    void follow_new_lines();
    [[nodiscard]] bool following_newest() const;

    EngineSession& session_;
    const UserDialogs& dialogs_;
    bool follow_ = true;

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
};
