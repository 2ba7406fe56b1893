#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "game.h"
#include "uci_link/uci_engine_link.h"

namespace tornval::uci {

// Receives the lines the bridge writes about the engine: comments ("# ...")
// and errors ("error (uci engine): ...").
using ReportSink = std::function<void(const std::string& line)>;

// What one search of the engine is asked for.
struct SearchRequest {
    std::string position;  // the whole "position ..." command
    int move_time_ms = 0;
    int knowledge = 3;
    std::optional<int> elo;  // an Elo to play at, in place of the knowledge level
};

// The GUI's side of a UCI conversation with one engine program. Every wait
// is bounded: an engine that is missing, silent, slow to move, dead or
// talking nonsense gives an error line and an empty answer, never a hang.
// An engine that dies (found dead at a search, or dying during one) is
// started again at once and asked again, with the game and its options sent
// anew; one that dies three times in a row in the same search is left ended
// with an error line, to be started again at the next search. Every command
// sent to the engine is shown on a "# > " line, and of its thinking one line
// per completed depth (see shown_thinking). Used by one thread at a time,
// except end_at_exit.
class UciClient {
public:
    static constexpr int HANDSHAKE_MS = 5000;
    static constexpr int READY_MS = 10000;
    // How long past its move time, and then past "stop", an engine may take to move.
    static constexpr int LATE_MOVE_MS = 2000;
    static constexpr int STOP_GRACE_MS = 2000;
    // Deaths of the engine in one search after which it is not started again.
    static constexpr int DEATHS_IN_A_ROW = 3;
    // The least move time an engine started again is given.
    static constexpr int LEAST_RETRY_MS = 100;

    // path is the program (empty when it was not found; name says what was looked for).
    UciClient(std::string name, std::string path, std::vector<std::string> arguments, ReportSink report);

    // Starts the engine and waits for "uciok"; true when it is running.
    bool start(const std::atomic<bool>& stop);
    // The engine's move as it wrote it after "bestmove"; empty when it
    // failed (with an error line) or when stop was set first.
    [[nodiscard]] std::string best_move(const SearchRequest& request, const std::atomic<bool>& stop,
                                        const InfoSink& info);
    // The engine's "id name" from its last start; before that, the name it was looked up by.
    [[nodiscard]] std::string engine_name() const;
    // The next search belongs to a new game ("ucinewgame").
    void new_game() { new_game_ = true; }
    // Asks the engine to quit and ends it soon after; safe from any thread.
    void end_at_exit();

private:
    using Clock = std::chrono::steady_clock;
    using Wait = uci_link::UciEngineLink::Wait;

    // One try of best_move; died_ tells whether the engine ended on the way.
    std::string try_best_move(const SearchRequest& request, const std::atomic<bool>& stop, const InfoSink& info);

    // Sends "isready" and reads up to "readyok"; other lines are dropped.
    bool synchronise(const std::atomic<bool>& stop);
    // True when the engine gave the awaited answer (named in the error line);
    // else reports why not (no answer within wait_ms, or its end) and ends
    // the engine, so the next search starts it anew. A wait cut short by the
    // stop flag is no failure of the engine's.
    bool answered(Wait wait, const std::string& awaited, int wait_ms);
    // Reports the engine's failure and ends it, so the next search starts it anew.
    void fail(const std::string& what);
    // Reports that the engine closed its output and collects it.
    void lost();
    bool send(const std::string& line);
    // Shows a command on a "# > " line.
    void show(const std::string& command);

    std::string name_;
    std::string path_;
    std::vector<std::string> arguments_;
    ReportSink report_;
    uci_link::UciEngineLink link_;
    // The strength last set in the engine: the knowledge level (0: none yet) and the Elo.
    int knowledge_sent_ = 0;
    std::optional<int> elo_sent_;
    bool new_game_ = true;
    bool died_ = false;
    // Written by the searching thread, read when a game is saved.
    mutable std::mutex id_name_mutex_;
    std::string id_name_;
};

}  // namespace tornval::uci
