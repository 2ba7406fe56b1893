#include "uci/uci_protocol.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <new>
#include <utility>

#include "chess/clock_time.h"
#include "chess/movegen.h"
#include "chess/perft.h"
#include "chess/search_bench.h"
#include "chess/win_draw_loss.h"
#include "protocol/command.h"
#include "protocol/game_factory.h"
#include "uci/uci_command.h"
#include "uci/uci_info_line.h"

namespace tornval::uci {

namespace {

constexpr std::int64_t MIN_HASH_MEGABYTES = 1;
constexpr std::int64_t MAX_HASH_MEGABYTES = 32768;
constexpr int MAX_MOVE_OVERHEAD_MS = 5000;
constexpr int MAX_MULTI_PV = 256;
constexpr int MAX_THREADS = 256;

// Half of the machine's memory, the most a table may take; 0 when unknown.
std::size_t max_table_megabytes() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page_size = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || page_size <= 0) return 0;
    return std::size_t(pages) / 2 / (1024 * 1024 / std::size_t(page_size));
}

}  // namespace

// The table is made now, so that the first search's clock does not pay for it.
UciProtocol::UciProtocol(protocol::Output& output, protocol::EventQueue& events, std::size_t hash_megabytes)
    : output_(output), events_(events), options_(declare_options()), tables_(hash_megabytes) {}

UciProtocol::~UciProtocol() { worker_.stop(); }

void UciProtocol::run() {
    while (handle(events_.pop())) {
    }
}

bool UciProtocol::handle(const protocol::Event& event) {
    using Kind = protocol::Event::Kind;
    switch (event.kind) {
    case Kind::LINE: return handle_line(event.line);
    case Kind::LINE_TOO_LONG: info_string("line too long: input lines are limited to 64 KiB"); return true;
    case Kind::END_OF_INPUT: worker_.request_stop(); return false;
    case Kind::SEARCH_DONE: on_search_done(event); return true;
    case Kind::JOB_DONE: return true;
    }
    return true;
}

bool UciProtocol::handle_line(std::string_view line) {
    const auto [word, words] = parse_command_line(line);
    if (word.empty()) {
        if (!split_words(line).empty()) info_string("unknown command: " + protocol::echo_text(line));
        return true;
    }
    if (word == "quit") {
        worker_.request_stop();
        return false;
    }
    if (word == "uci") {
        identify();
    } else if (word == "isready") {
        write("readyok");
    } else if (word == "ucinewgame") {
        new_game();
    } else if (word == "position") {
        set_position(words);
    } else if (word == "setoption") {
        set_option(words);
    } else if (word == "go") {
        go(words);
    } else if (word == "stop") {
        stop();
    } else if (word == "ponderhit") {
        ponder_hit();
    } else if (word == "bench") {
        bench(words);
    }
    // "debug" and "register" need nothing from this engine.
    return true;
}

std::vector<UciOption> UciProtocol::declare_options() {
    const auto set = [](int& setting) { return [&setting](const OptionValue& value) { setting = int(value.number); }; };
    return {
        spin_option("Hash", std::int64_t(chess::DEFAULT_HASH_MEGABYTES), MIN_HASH_MEGABYTES, MAX_HASH_MEGABYTES,
                    [this](const OptionValue& value) {
                        pending_hash_ = std::size_t(value.number);
                        apply_table_changes();
                    }),
        button_option("Clear Hash",
                      [this](const OptionValue&) {
                          pending_clear_ = true;
                          apply_table_changes();
                      }),
        // Pondering needs nothing set: "go ponder" says when to ponder.
        check_option("Ponder", false, [](const OptionValue&) {}),
        spin_option("Knowledge", DEFAULT_KNOWLEDGE, 1, 3, set(knowledge_)),
        check_option("UCI_LimitStrength", false,
                     [this](const OptionValue& value) { limit_strength_ = value.number != 0; }),
        spin_option("UCI_Elo", chess::MIN_ELO, chess::MIN_ELO, chess::MAX_ELO, set(elo_)),
        spin_option("MultiPV", DEFAULT_MULTI_PV, 1, MAX_MULTI_PV, set(multi_pv_)),
        spin_option("Threads", DEFAULT_THREADS, 1, MAX_THREADS, set(threads_)),
        spin_option("Move Overhead", DEFAULT_MOVE_OVERHEAD_MS, 0, MAX_MOVE_OVERHEAD_MS, set(move_overhead_ms_)),
        check_option("UCI_ShowWDL", false, [this](const OptionValue& value) { show_wdl_ = value.number != 0; }),
        check_option("UCI_AnalyseMode", false, [this](const OptionValue& value) { analyse_mode_ = value.number != 0; }),
    };
}

void UciProtocol::identify() {
    write("id name tornval " TORNVAL_VERSION);
    write("id author the Marlivant developers");
    for (const UciOption& option : options_) write(option_line(option));
    write("uciok");
}

void UciProtocol::new_game() {
    root_ = chess::Position();
    history_.clear();
    pending_clear_ = true;
    apply_table_changes();
}

void UciProtocol::set_position(const std::vector<std::string>& words) {
    std::string error;
    const std::optional<PositionCommand> command = parse_position(words, error);
    if (!command) {
        info_string("position refused, the position is unchanged: " + error);
        return;
    }
    std::optional<chess::Position> position =
        command->fen.empty() ? chess::Position() : chess::Position::from_fen(command->fen, error);
    if (!position) {
        info_string("position refused, the position is unchanged: " + error);
        return;
    }
    std::vector<std::uint64_t> history;
    history.reserve(command->moves.size());
    for (const std::string& text : command->moves) {
        const std::optional<chess::Move> move = chess::parse_uci_move(*position, text);
        if (!move) {
            info_string("position refused, the position is unchanged: illegal move " + protocol::echo_text(text));
            return;
        }
        history.push_back(position->key());
        position->make_move(*move);
    }
    root_ = std::move(*position);
    history_ = std::move(history);
}

void UciProtocol::set_option(const std::vector<std::string>& words) {
    const std::optional<SetOptionCommand> command = parse_setoption(words);
    if (!command) {
        info_string("setoption needs: name NAME [value VALUE]");
        return;
    }
    const UciOption* option = find_option(options_, command->name);
    if (option == nullptr) {
        info_string("unknown option ignored: " + protocol::echo_text(command->name));
        return;
    }
    std::string problem;
    if (const std::optional<OptionValue> value = read_option_value(*option, command->value, problem)) {
        option->on_change(*value);
    } else {
        info_string("option " + protocol::echo_text(command->name) + " unchanged: " + problem);
    }
}

void UciProtocol::go(const std::vector<std::string>& words) {
    const auto start = std::chrono::steady_clock::now();
    finish_search();
    apply_table_changes();
    if (!words.empty() && words.front() == "perft") {
        perft(words);
        return;
    }
    std::vector<std::string> problems;
    const GoCommand command = parse_go(words, problems);
    for (const std::string& problem : problems) {
        info_string("go: " + problem + " ignored, it needs a number in range");
    }

    chess::SearchOptions options;
    options.start = start;
    // Analysis shows the best the engine can find, whatever level it plays at.
    if (!command.infinite && !analyse_mode_)
        options.elo = limit_strength_ ? std::optional<int>(elo_) : chess::knowledge_elo(knowledge_);
    options.multi_pv = multi_pv_;
    options.threads = threads_;
    options.progress_lines = true;
    const int side = root_.side_to_move() == chess::WHITE ? 0 : 1;
    if (command.move_time) {
        clocked_.reset();
        options.budget = chess::fixed_move_budget(*command.move_time, move_overhead_ms_);
    } else if (const std::optional<std::int64_t> remaining = command.time[std::size_t(side)]) {
        const std::int64_t increment = command.increment[std::size_t(side)];
        learn_latency(side, *remaining);
        options.budget =
            chess::clock_budget(chess::ClockSituation{*remaining, increment, command.moves_to_go, move_overhead_ms_,
                                                      root_.fullmove_number(), latency_.estimate_ms()});
        clocked_ = ClockedSearch{side,        *remaining,      increment, options.budget.hard_ms,
                                 root_.key(), history_.size(), start,     std::nullopt};
    } else {
        clocked_.reset();
        options.timed = false;
    }
    if (command.infinite) options.timed = false;
    options.max_depth = command.depth;
    // Analysis goes on past a mate: a shorter one may replace it. A mate
    // search ends at a mate short enough, however deep it has to look.
    options.stop_at_mate = !command.infinite;
    options.mate_moves = command.mate;
    options.max_nodes = command.nodes;
    for (const std::string& text : command.search_moves) {
        if (const std::optional<chess::Move> move = chess::parse_uci_move(root_, text)) {
            options.search_moves.push_back(*move);
        }
    }
    pondering_ = command.ponder;
    options.pondering = &pondering_;
    hold_until_stop_ = command.infinite;

    // Only a search that starts on the clock and plays at once shows the clock's delay.
    if (command.infinite || command.ponder) clocked_.reset();
    const std::uint64_t id = ++job_id_;
    state_ = State::SEARCHING;
    // With UCI_ShowWDL each score comes with its chances, judged by the material of the root.
    const std::optional<int> wdl_material = show_wdl_ ? std::optional<int>(chess::wdl_material(root_)) : std::nullopt;
    // A stalemate is a draw for certain, whatever the material.
    chess::MoveList root_moves;
    chess::generate_legal(root_, root_moves);
    const bool stalemate = root_moves.empty() && !root_.in_check();
    worker_.start([this, id, root = root_, history = history_, options, wdl_material,
                   stalemate](const std::atomic<bool>& stop) {
        const InfoSink report = [this, wdl_material, stalemate](const SearchInfo& info) {
            if (!wdl_material || !info.score) return write(info_line(info));
            SearchInfo shown = info;
            shown.wdl = stalemate ? search_info::Wdl{0, 1000, 0} : chess::win_draw_loss(*info.score, *wdl_material);
            write(info_line(shown));
        };
        try {
            result_ = chess::search(root, history, options, stop, report, tables_);
        } catch (const std::exception& failure) {
            // Any legal move is better than none when the search itself fails.
            write(std::string("info string search failed: ") + failure.what());
            chess::MoveList legal;
            chess::generate_legal(root, legal);
            result_ = chess::SearchResult{legal.empty() ? chess::NULL_MOVE : legal[0], chess::NULL_MOVE, std::nullopt};
        }
        events_.push(protocol::Event{protocol::Event::Kind::SEARCH_DONE, {}, id, {}});
    });
}

void UciProtocol::stop() { finish_search(); }

void UciProtocol::ponder_hit() {
    pondering_ = false;
    if (state_ == State::HELD && !hold_until_stop_) {
        write_best_move();
    }
}

void UciProtocol::bench(const std::vector<std::string>& words) {
    const std::optional<std::int64_t> depth =
        words.empty() ? chess::BENCH_DEPTH : parse_integer(words.front(), 1, chess::MAX_BENCH_DEPTH);
    if (!depth) {
        info_string("bench takes a depth from 1 to " + std::to_string(chess::MAX_BENCH_DEPTH));
        return;
    }
    finish_search();
    const chess::BenchResult result = chess::run_bench(
        int(*depth),
        {[this](const std::string& line) { write(line); }, [this](const SearchInfo& info) { write(info_line(info)); }});
    for (const std::string& line : chess::bench_summary(result)) write(line);
}

void UciProtocol::perft(const std::vector<std::string>& words) {
    const int max_depth = protocol::max_perft_depth(protocol::CHESS);
    const std::optional<std::int64_t> depth =
        words.size() == 2 ? parse_integer(words[1], 1, max_depth) : std::optional<std::int64_t>();
    if (!depth) {
        info_string("go perft takes a depth from 1 to " + std::to_string(max_depth));
        return;
    }
    chess::Position position = root_;
    std::uint64_t total = 0;
    for (const auto& [move, nodes] : chess::perft_divide(position, int(*depth))) {
        write(move.to_uci() + ": " + std::to_string(nodes));
        total += nodes;
    }
    write("");
    write("Nodes searched: " + std::to_string(total));
    write("");
}

void UciProtocol::on_search_done(const protocol::Event& event) {
    if (state_ != State::SEARCHING || event.job != job_id_) return;
    worker_.join();
    if (hold_until_stop_ || pondering_) {
        state_ = State::HELD;
        return;
    }
    write_best_move();
}

void UciProtocol::finish_search() {
    if (state_ == State::IDLE) return;
    worker_.stop();
    write_best_move();
}

void UciProtocol::learn_latency(int side, std::int64_t remaining_ms) {
    // The position must be this side's last root with one move of each side played since.
    if (clocked_ && clocked_->engine_ms && clocked_->side == side && history_.size() == clocked_->history_size + 2 &&
        history_[clocked_->history_size] == clocked_->root_key) {
        latency_.observe(clocked_->remaining_ms, clocked_->increment_ms, remaining_ms, *clocked_->engine_ms);
    }
    clocked_.reset();
}

void UciProtocol::write_best_move() {
    if (clocked_ && !clocked_->engine_ms) {
        // A search that overran its hard limit counts the overrun as delay too.
        const std::int64_t took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - clocked_->start)
                .count();
        clocked_->engine_ms = std::min(took, clocked_->hard_ms);
    }
    pondering_ = false;
    state_ = State::IDLE;
    ++job_id_;
    std::string line = "bestmove " + result_.best.to_uci();
    if (!result_.best.is_null() && !result_.ponder.is_null()) line += " ponder " + result_.ponder.to_uci();
    write(line);
    apply_table_changes();
}

void UciProtocol::apply_table_changes() {
    if (state_ != State::IDLE) return;
    if (pending_hash_) {
        set_hash(*pending_hash_);
        pending_hash_.reset();
        pending_clear_ = false;
    }
    if (pending_clear_) {
        tables_.clear();
        pending_clear_ = false;
    }
}

void UciProtocol::set_hash(std::size_t megabytes) {
    const std::size_t limit = max_table_megabytes();
    if (limit > 0 && megabytes > limit) {
        info_string("Hash " + std::to_string(megabytes) + " is more than half of this machine's memory; using " +
                    std::to_string(limit));
        megabytes = std::max<std::size_t>(limit, MIN_HASH_MEGABYTES);
    }
    try {
        tables_.resize(megabytes);
    } catch (const std::bad_alloc&) {
        info_string("Hash " + std::to_string(megabytes) + " could not be had; using 1");
    }
}

void UciProtocol::info_string(std::string_view text) { write("info string " + std::string(text)); }

void UciProtocol::write(std::string_view line) { output_.write_line(line); }

}  // namespace tornval::uci
