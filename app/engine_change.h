#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <string>

#include "common/engine_location.h"

class EngineSession;
class QTimer;
class TForm1;
class Tfrm_engine;
struct UserDialogs;

// Another engine in the middle of a game, and the game goes on. The running
// engine saves the game as at close ("save lastgame.mvg") and, once it has
// answered (or after the same five seconds as at close), is asked to quit;
// the chosen program is started and gets the handshake and the start-up
// exchange, so it loads the game and plays with the menus' Knowledge and
// Time. A program that cannot be started, or that answers as no engine (or
// not at all), is ended and the engine before it is started again with its
// game. Nothing waits on the user-interface thread: each step is taken on a
// later reading.
//
// Outside a change, a program that answered as no engine has been ended by
// the session; the user is told what it answered and offered the engine that
// comes with the board, which then gets the handshake and the start-up exchange.
class EngineChange : public QObject {
    Q_OBJECT
public:
    // The same wait for the save as at close.
    static constexpr int SAVE_WAIT_MS = 5000;
    // How long an engine asked to quit is given before it is ended.
    static constexpr int QUIT_WAIT_MS = 3000;
    // How long the new program has to answer as an engine (a UCI engine
    // answers "uci" within two seconds; the start-up exchange asks for the board).
    static constexpr int ANSWER_WAIT_MS = 15000;
    static constexpr int STEP_MS = 50;

    EngineChange(EngineSession& session, const UserDialogs& dialogs, Tfrm_engine& console, TForm1& board);

    // Game > Change engine...: the file dialog of executables, then the change.
    void choose();
    // Changes to the program at path (a full path); nothing while a change runs.
    void change_to(const QString& path);
    [[nodiscard]] bool busy() const { return phase_ != Phase::IDLE; }

private:
    enum class Phase { IDLE, SAVING, QUITTING, ANSWERING };

    void step();
    void saved();
    void start_chosen();
    // The chosen program did not become the engine: the one before it comes back.
    void give_way(const QString& why);
    // Starts the session's engine and sends it the handshake and the start-up exchange.
    void start_with_game();
    // answer: the session's line saying what the program answered.
    void offer_bundled_engine(const QString& answer);
    void enter(Phase phase);
    [[nodiscard]] QString display_path(const EngineLocation& engine) const;

    EngineSession& session_;
    const UserDialogs& dialogs_;
    Tfrm_engine& console_;
    TForm1& board_;
    QTimer* steps_ = nullptr;
    QElapsedTimer phase_time_;
    Phase phase_ = Phase::IDLE;
    EngineLocation previous_;
    EngineLocation chosen_;
};
