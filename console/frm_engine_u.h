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

// The engine console: a view of the engine session and controls over it.
// Its memo shows the session's transcript, its command line writes to the
// engine, and its controls choose, start and kill the engine. The session
// lives and talks to the engine without it: hidden unless asked for, the
// console changes nothing by being shown or not.
class Tfrm_engine : public QWidget {
    Q_OBJECT
public:
    // Runs FormCreate: shows the session's engine in the edits, takes the
    // stored size and locks the set-up controls.
    Tfrm_engine(EngineSession& session, const UserDialogs& dialogs, const settings::WindowBounds& bounds,
                QWidget* parent = nullptr);

    void cmd_startClick();
    void cmd_killClick();
    void cmd_installClick();
    void cmd_sendClick();
    void chb_enableClick();
    void make_enable(bool enable);
    // Shows the session's engine in Programm dir and Programm name.
    void show_program();

    // The console's share of the settings: the window's bounds.
    void gather_settings(settings::Settings& value) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build_layout();
    // A button of the layout, placed, with its hint.
    QPushButton* button(const char* name, const char* caption, const QRect& geometry, const char* hint);
    void FormCreate(const settings::WindowBounds& bounds);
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
