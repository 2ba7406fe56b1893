#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chess/clock_latency.h"
#include "chess/position.h"
#include "chess/search.h"
#include "protocol/event_queue.h"
#include "protocol/output.h"
#include "protocol/search_worker.h"
#include "uci/uci_option.h"

namespace tornval::uci {

// tornval's side of a UCI conversation (chess): takes the command lines and
// the search results in order and writes every reply. isready, stop and
// ponderhit are answered at once, also while the search thread thinks.
// Nothing a GUI writes stops it answering: a malformed command changes
// nothing and is reported on an "info string" line.
class UciProtocol {
public:
    // The options' settings at the start, as "uci" lists them.
    static constexpr int DEFAULT_KNOWLEDGE = 3;
    static constexpr int DEFAULT_MULTI_PV = 1;
    static constexpr int DEFAULT_THREADS = 1;
    static constexpr int DEFAULT_MOVE_OVERHEAD_MS = 30;

    // hash_megabytes: the table's size until a "setoption name Hash".
    UciProtocol(protocol::Output& output, protocol::EventQueue& events,
                std::size_t hash_megabytes = chess::DEFAULT_HASH_MEGABYTES);
    UciProtocol(const UciProtocol&) = delete;
    UciProtocol& operator=(const UciProtocol&) = delete;
    ~UciProtocol();

    // Handles events until "quit" or the end of the input.
    void run();
    // Handles one event; false when the engine must end.
    [[nodiscard]] bool handle(const protocol::Event& event);

    // The options "uci" lists and "setoption" sets, in the order listed.
    [[nodiscard]] const std::vector<UciOption>& options() const { return options_; }

private:
    // IDLE: no search. SEARCHING: the search thread thinks. HELD: the search
    // has ended but its move waits for "stop" or "ponderhit" (go infinite, go ponder).
    enum class State { IDLE, SEARCHING, HELD };

    bool handle_line(std::string_view line);
    // The options and what a change of each does.
    [[nodiscard]] std::vector<UciOption> declare_options();
    void identify();
    void new_game();
    void set_position(const std::vector<std::string>& words);
    void set_option(const std::vector<std::string>& words);
    void go(const std::vector<std::string>& words);
    void stop();
    void ponder_hit();
    // Runs the bench (after any search), writing its lines; answers nothing meanwhile.
    void bench(const std::vector<std::string>& words);
    // "go perft N": the count below each legal move, then the total, as
    // other engines write it; answers nothing meanwhile.
    void perft(const std::vector<std::string>& words);
    void on_search_done(const protocol::Event& event);

    // Ends the search at once, if any, and writes its move.
    void finish_search();
    void write_best_move();
    // Resizes or clears the transposition table as asked while a search ran.
    void apply_table_changes();
    void set_hash(std::size_t megabytes);
    // Learns the clock's hidden delay from the drop of the clock since this
    // side's last search, when the position follows from that search's.
    void learn_latency(int side, std::int64_t remaining_ms);
    void info_string(std::string_view text);
    void write(std::string_view line);

    protocol::Output& output_;
    protocol::EventQueue& events_;
    std::vector<UciOption> options_;
    chess::Position root_;
    std::vector<std::uint64_t> history_;
    int knowledge_ = DEFAULT_KNOWLEDGE;
    // UCI_LimitStrength and UCI_Elo: when set, the level is that Elo's, not the knowledge's.
    bool limit_strength_ = false;
    int elo_ = chess::MIN_ELO;
    int multi_pv_ = DEFAULT_MULTI_PV;
    // UCI_ShowWDL: info lines carry "wdl W D L". UCI_AnalyseMode: searches play at full strength.
    bool show_wdl_ = false;
    bool analyse_mode_ = false;
    int threads_ = DEFAULT_THREADS;
    int move_overhead_ms_ = DEFAULT_MOVE_OVERHEAD_MS;
    // The last search on a clock: what the clock said, where it stood, and
    // the time the engine accounts for, known once its move is written.
    struct ClockedSearch {
        int side = 0;
        std::int64_t remaining_ms = 0;
        std::int64_t increment_ms = 0;
        std::int64_t hard_ms = 0;
        std::uint64_t root_key = 0;
        std::size_t history_size = 0;
        std::chrono::steady_clock::time_point start;
        std::optional<std::int64_t> engine_ms;
    };
    std::optional<ClockedSearch> clocked_;
    chess::ClockLatency latency_;
    // The search's table and history, kept from move to move. Only the
    // search thread touches them while it runs; Hash and Clear Hash wait.
    chess::SearchTables tables_;
    std::optional<std::size_t> pending_hash_;
    bool pending_clear_ = false;
    State state_ = State::IDLE;
    bool hold_until_stop_ = false;
    std::atomic<bool> pondering_{false};
    std::uint64_t job_id_ = 0;
    // Written by the search thread before it ends, read after it has been joined.
    chess::SearchResult result_;
    // Declared last so that it stops before the members its job uses go.
    protocol::SearchWorker worker_;
};

}  // namespace tornval::uci
