// Ending the run: closing the board window or Game > Exit writes the
// settings, asks the engine to save the game, and gives it five seconds
// before the windows go and the engine is told to quit.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>

#include "app/application_state.h"
#include "board/Unit1.h"
#include "engine/protocol.h"

namespace {
constexpr int ENGINE_SAVE_WAIT_MS = 5000;
}

void TForm1::prepare_exit() {
    send_command(protocol::save_command(context_.last_game_file));
    draw_title();
    paint_board();
    status_line_.clear();
    status_label_->setText(QStringLiteral("Please wait!"));
    status_label_->repaint();
    // The engine writes its saved game meanwhile; no event is handled.
    context_.dialogs.sleep(ENGINE_SAVE_WAIT_MS);
}

bool TForm1::FormCloseQuery() {
    if (!shutdown_done_) {
        shutdown_done_ = true;
        // A refused write has been reported; the shutdown goes on.
        (void)Save1Click();
        prepare_exit();
    }
    return true;
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::quit();
}

void TForm1::Exit1Click() {
    if (shutdown_done_) return;
    shutdown_done_ = true;
    (void)Save1Click();
    prepare_exit();
    QCoreApplication::quit();
}
