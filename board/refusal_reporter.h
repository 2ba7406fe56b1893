#pragma once

#include <QObject>
#include <QString>
#include <string>

#include "board/refusal_watch.h"

class EngineSession;
class QTimer;
class QWidget;
struct UserDialogs;

// Sends a save or load that the user asked for and, when the engine refuses
// it, says so on the board in a message box quoting the engine's line.
class RefusalReporter : public QObject {
    Q_OBJECT
public:
    // How long an answer is waited for: far longer than an engine needs to
    // write or read a game.
    static constexpr int ANSWER_WAIT_MS = 10000;

    RefusalReporter(EngineSession& session, const UserDialogs& dialogs, QWidget& board);

    // Sends the command; a refusal is shown with the caption and, above the
    // engine's line, the sentence that says what did not happen.
    void send_watched(const std::string& command, const QString& caption, const QString& failure);

private:
    void report(const std::string& refusal);

    EngineSession& session_;
    const UserDialogs& dialogs_;
    QWidget& board_;
    RefusalWatch watch_;
    QTimer* answer_wait_ = nullptr;
    QString caption_;
    QString failure_;
};
