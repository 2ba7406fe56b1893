/*
 * Plays a match between two engines on several threads and reports the result. run_match reads and
 * perhaps shuffles the openings, then starts workers that each own a pair of engine programs. A
 * worker takes a game number from the shared MatchState, plays that game and hands the record back
 * to be counted, until the numbers run out or the match is stopped. Counting happens under one
 * mutex, and the summary is written once the workers have been joined.
 */
#include "match.h"

#include <array>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "game_runner.h"
#include "opening_book.h"

namespace match {

namespace {

// The longest decisive game, and the longest conversion from a winning score.
struct WinReport {
    // -1 stands for no game yet; recorded games are numbered from 1, so the summary tests for game
    // > 0.
    int game = -1;
    int plies = 0;
};

// The least time an engine had left at the end of a move, and in which game.
struct LeastClock {
    // -1 again means that no clock reading has been recorded, which makes the first reading win
    // whatever its value.
    int game = -1;
    std::int64_t ms = 0;
};

// What all workers share: the next game to play, the results, the output.
class MatchState {
public:
    MatchState(const MatchOptions& options, std::vector<std::string> openings, std::ostream& out)
        : options_(options), openings_(std::move(openings)), out_(out) {
        // Without a number of games each opening is played twice, once with each engine moving
        // first: 25 openings make 50 games.
        total_games_ = options.games > 0 ? options.games : 2 * static_cast<int>(openings_.size());
    }

    // The next game's number, or nothing when the match is over.
    std::optional<int> next_game() {
        const std::lock_guard lock(mutex_);
        // stopping_ only keeps new games from being handed out; games already running still end in
        // finish and are counted.
        if (stopping_ || next_ >= total_games_) {
            return std::nullopt;
        }
        return next_++;
    }

    // Games 2n and 2n + 1 play opening n, from the first again when the openings run out.
    std::size_t opening_index(int game) const { return static_cast<std::size_t>(game / 2) % openings_.size(); }
    // With 3 openings, games 6 and 7 both give 6 / 2 % 3 = 0 and so return to the first opening.
    // No lock is needed, because openings_ does not change after construction.
    const std::string& opening_of(int game) const { return openings_[opening_index(game)]; }

    void abort(const std::string& reason) {
        const std::lock_guard lock(mutex_);
        // Several workers may fail at about the same time: the first reason is kept for the
        // summary, while each one is printed as it comes.
        if (failure_.empty()) {
            failure_ = reason;
        }
        stopping_ = true;
        out_ << "match stopped: " << reason << std::endl;
    }

    // Counts a finished game and reports it.
    void finish(int game, bool first_engine_moves_first, const GameRecord& record) {
        const std::lock_guard lock(mutex_);
        const double first_side = first_side_score(record.result);
        // From here on the score is the first engine's. In an odd game that engine moves second,
        // so a first_side of 1.0 becomes 0.0 for it.
        const double score = first_engine_moves_first ? first_side : 1.0 - first_side;
        // Games 2n and 2n + 1 share the pair number n, though they may finish in either order and
        // on different workers.
        statistics_.add(game / 2, score);
        // Adjudications and ply caps are counted under their full reason. Other endings are
        // counted by result plus a shortened reason, so that the same kind of ending falls under
        // one key.
        ++reasons_[record.reason.rfind("adjudicated", 0) == 0 || record.reason.rfind("ply cap", 0) == 0
                       ? record.reason
                       : record.result + " " + generic_reason(record.reason)];
        const int number = game + 1;
        for (int side = 0; side < 2; ++side) {
            const std::optional<std::int64_t>& least = record.least_clock_ms[static_cast<std::size_t>(side)];
            // Turns a side of the board into an engine index. In an odd game side 1 gives (false
            // == false), so index 0: the first engine moved second.
            LeastClock& engine_least = least_clock_[(side == 0) == first_engine_moves_first ? 0 : 1];
            // An equal later reading does not replace the earlier one, so the game reported is the
            // first counted with that least time.
            if (least && (engine_least.game < 0 || *least < engine_least.ms)) {
                engine_least = {number, *least};
            }
        }
        if (record.result != "1/2-1/2") {
            if (record.plies > longest_win_.plies) {
                longest_win_ = {number, record.plies};
            }
            if (record.conversion_plies && *record.conversion_plies > longest_conversion_.plies) {
                longest_conversion_ = {number, *record.conversion_plies};
            }
        } else if (record.drawn_winning_side) {
            drawn_from_winning_.push_back(number);
        }
        // Still under the lock, so the positions of two games finishing together are not mixed in
        // the file.
        if (!options_.positions_path.empty()) {
            write_positions(record);
        }
        if (!options_.quiet) {
            // The names follow the order of moving in this game, but the points and Elo after the
            // bar are the first engine's in every line.
            const std::string& first = options_.engines[first_engine_moves_first ? 0 : 1].name;
            const std::string& second = options_.engines[first_engine_moves_first ? 1 : 0].name;
            out_ << "game " << number << "/" << total_games_ << " (opening " << opening_index(game) + 1 << ") " << first
                 << " - " << second << ": " << record.result << " {" << record.reason << "} " << record.plies
                 << " plies | " << options_.engines[0].name << " " << statistics_.points() << "/" << statistics_.games()
                 << ", Elo " << elo_text(statistics_.elo());
            if (options_.sprt) {
                out_ << ", LLR " << fixed(statistics_.llr(*options_.sprt), 2);
            }
            out_ << std::endl;
        }
        // Once decided_ is set the test is not consulted again, so later games cannot change the
        // verdict. They still go into the statistics.
        if (options_.sprt && !decided_) {
            const double llr = statistics_.llr(*options_.sprt);
            const Sprt::Decision decision = options_.sprt->decide(llr);
            if (decision != Sprt::Decision::CONTINUE) {
                // The games still running finish and count, and may move the
                // ratio back inside the bounds: the test decided here.
                decided_ = SprtDecision{decision, statistics_.games(), llr};
                stopping_ = true;
            }
        }
    }

    // Takes no lock, so it must be called only after every worker has been joined.
    void write_summary() const {
        const std::string& first = options_.engines[0].name;
        const std::string& second = options_.engines[1].name;
        out_ << "\n"
             << first << " vs " << second << ", " << options_.variant << ", " << options_.control.text() << ", "
             << statistics_.games() << " games from " << options_.openings_path << "\n";
        const int games = statistics_.games();
        out_ << "score of " << first << ": " << statistics_.points() << "/" << games << " (+" << statistics_.wins()
             << " =" << statistics_.draws() << " -" << statistics_.losses() << ")";
        // Avoids a division by zero when the match stopped before any game was counted. With 5.5
        // points from 10 games the line shows 55.0%.
        if (games > 0) {
            out_ << ", " << fixed(100.0 * statistics_.points() / games, 1) << "%";
        }
        out_ << "\nElo difference: " << elo_text(statistics_.elo()) << " (95%)\n";
        const auto& pairs = statistics_.pentanomial();
        out_ << "game pairs by points (0, 0.5, 1, 1.5, 2): [" << pairs[0] << ", " << pairs[1] << ", " << pairs[2]
             << ", " << pairs[3] << ", " << pairs[4] << "]\n";
        if (options_.sprt) {
            const Sprt& test = *options_.sprt;
            const double llr = statistics_.llr(test);
            // A verdict reached during the match stands; otherwise the final ratio is judged. The
            // ratio printed is the final one in both cases, and may lie inside the bounds beside
            // an accepted hypothesis.
            const Sprt::Decision decision = decided_ ? decided_->decision : test.decide(llr);
            out_ << "SPRT elo0=" << fixed(test.elo0, 1) << " elo1=" << fixed(test.elo1, 1)
                 << " alpha=" << fixed(test.alpha, 3) << " beta=" << fixed(test.beta, 3) << ": LLR " << fixed(llr, 2)
                 << " (" << fixed(test.lower_bound(), 2) << ", " << fixed(test.upper_bound(), 2) << "), "
                 << (decision == Sprt::Decision::ACCEPT_H1   ? "H1 accepted"
                     : decision == Sprt::Decision::ACCEPT_H0 ? "H0 accepted"
                                                             : "undecided");
            // Explains such a difference: if the test decided at 120 games and 3 more were
            // running, games is 123 and the ratio at 120 is printed as well.
            if (decided_ && decided_->games < games) {
                out_ << " after " << decided_->games << " games (LLR " << fixed(decided_->llr, 2)
                     << "); the games then running counted too";
            }
            out_ << "\n";
        }
        out_ << "how the games ended:\n";
        for (const auto& [reason, count] : reasons_) {
            out_ << "  " << count << " x " << reason << "\n";
        }
        if (least_clock_[0].game > 0 || least_clock_[1].game > 0) {
            out_ << "least time left at the end of a move:";
            for (std::size_t engine = 0; engine < 2; ++engine) {
                if (least_clock_[engine].game > 0) {
                    out_ << (engine == 0 ? " " : ", ") << options_.engines[engine].name << " "
                         << fixed(static_cast<double>(least_clock_[engine].ms) / 1000, 3) << " s (game "
                         << least_clock_[engine].game << ")";
                }
            }
            out_ << "\n";
        }
        if (longest_win_.game > 0) {
            out_ << "longest win: game " << longest_win_.game << ", " << longest_win_.plies << " plies\n";
        }
        if (longest_conversion_.game > 0) {
            out_ << "longest conversion: game " << longest_conversion_.game << ", " << longest_conversion_.plies
                 << " plies from the winner's first score of +" << options_.rules.winning_score
                 << " that held to the end\n";
        }
        if (!drawn_from_winning_.empty()) {
            out_ << "draws while a side's own score stood at +" << options_.rules.winning_score
                 << " or more: " << drawn_from_winning_.size() << " (games";
            for (const int game : drawn_from_winning_) {
                out_ << " " << game;
            }
            out_ << ")\n";
        }
        if (!failure_.empty()) {
            out_ << "the match was stopped early: " << failure_ << "\n";
        }
        out_.flush();
    }

    // Reads failure_ without the lock, so like the summary it belongs after the joins. A stop by
    // the SPRT leaves failure_ empty and is not a failure.
    [[nodiscard]] bool failed() const { return !failure_.empty(); }

private:
    static std::string fixed(double value, int decimals) {
        char text[48];
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        return text;
    }

    // A game end's reason without the parts that differ from game to game.
    static std::string generic_reason(const std::string& reason) {
        // Cuts the text at the first listed phrase it contains and puts dots for the rest: "A
        // failed: no answer" becomes "A failed ...". The phrase beginning with 'l', " lost on
        // time", gets no dots. Without such variable parts removed, reasons_ would gain a new
        // entry for nearly every game.
        for (const char* prefix : {" lost on time", " failed", " played ", " stands at "}) {
            const std::size_t at = reason.find(prefix);
            if (at != std::string::npos) {
                return reason.substr(0, at) + std::string(prefix) + (prefix[1] == 'l' ? "" : " ...");
            }
        }
        return reason;
    }

    void write_positions(const GameRecord& record) {
        // Opened for appending, so positions from earlier games and earlier matches stay in the
        // file.
        std::ofstream file(options_.positions_path, std::ios::app);
        const double first_side = first_side_score(record.result);
        // The label is the result for the side that moved first, whichever engine that was, and is
        // the same for all positions of the game.
        const std::string label = first_side == 1.0 ? "1" : first_side == 0.0 ? "0" : "0.5";
        for (const std::string& position : record.positions) {
            file << label << " " << position << "\n";
        }
    }

    // Held by reference, like out_, so both must outlive this object.
    const MatchOptions& options_;
    std::vector<std::string> openings_;
    std::ostream& out_;
    // Guards the counters, results and output while workers run. The options, the openings and
    // total_games_ are fixed at construction and are read without it.
    std::mutex mutex_;
    int total_games_ = 0;
    int next_ = 0;
    bool stopping_ = false;
    // The decision of the SPRT when it first left its bounds.
    struct SprtDecision {
        Sprt::Decision decision;
        int games;
        double llr;
    };
    // Empty until the test decides; games and llr keep the values of that moment, since the
    // statistics go on growing.
    std::optional<SprtDecision> decided_;
    std::string failure_;
    MatchStatistics statistics_;
    std::map<std::string, int> reasons_;
    std::array<LeastClock, 2> least_clock_;
    WinReport longest_win_;
    WinReport longest_conversion_;
    std::vector<int> drawn_from_winning_;
};

std::unique_ptr<Engine> started_engine(const MatchOptions& options, int index, std::string& error) {
    std::unique_ptr<Engine> engine = make_engine(options.engines[static_cast<std::size_t>(index)], options.variant);
    // On failure error holds the reason and the engine object is destroyed on return.
    if (!engine->start(options.control, error)) {
        return nullptr;
    }
    return engine;
}

// One worker: its own two engine programs, playing game after game.
void work(const MatchOptions& options, MatchState& state) {
    std::array<std::unique_ptr<Engine>, 2> engines;
    const auto ensure_started = [&](int index) {
        // An engine is kept from game to game; a start is needed only for the first game or after
        // its slot was emptied below.
        if (engines[static_cast<std::size_t>(index)]) {
            return true;
        }
        std::string error;
        engines[static_cast<std::size_t>(index)] = started_engine(options, index, error);
        if (!engines[static_cast<std::size_t>(index)]) {
            // Stops the other workers from taking further games too, because a program that cannot
            // start would spoil the rest of the match.
            state.abort(error);
            return false;
        }
        return true;
    };
    while (const std::optional<int> game = state.next_game()) {
        if (!ensure_started(0) || !ensure_started(1)) {
            return;
        }
        // The first engine moves first in even games, second in odd ones.
        const bool first_engine_moves_first = *game % 2 == 0;
        // Ordered by who moves first, not by engine, and the per-side fields of GameRecord follow
        // the same order.
        const std::array<Engine*, 2> sides = first_engine_moves_first
                                                 ? std::array<Engine*, 2>{engines[0].get(), engines[1].get()}
                                                 : std::array<Engine*, 2>{engines[1].get(), engines[0].get()};
        GameSetup setup{
            options.variant, state.opening_of(*game), options.control, options.rules, options.time_margin_ms, {}, {}};
        if (!options.save_directory.empty()) {
            char name[32];
            // Numbers are printed from 1 with leading zeros, so game 0 of a chess match is saved
            // as game-00001.pgn and the files sort in order of play.
            std::snprintf(name, sizeof name, "game-%05d.%s", *game + 1, options.variant == "chess" ? "pgn" : "pdn");
            setup.save_path = (std::filesystem::path(options.save_directory) / name).string();
        }
        const GameRecord record = play_game(sides, setup);
        for (int side = 0; side < 2; ++side) {
            // Drops a failed program so that ensure_started launches a fresh one before this
            // worker's next game. The side must first be mapped back to an engine index.
            if (record.engine_failed[static_cast<std::size_t>(side)]) {
                const int index = (side == 0) == first_engine_moves_first ? 0 : 1;
                engines[static_cast<std::size_t>(index)].reset();
            }
        }
        // A game that could not be set up has no result to count, so it ends the match instead of
        // reaching finish.
        if (!record.setup_error.empty()) {
            state.abort("game " + std::to_string(*game + 1) + " could not start: " + record.setup_error);
            return;
        }
        state.finish(*game, first_engine_moves_first, record);
    }
}

}  // namespace

int run_match(const MatchOptions& options, std::ostream& out) {
    std::string error;
    std::optional<std::vector<std::string>> openings = read_openings(options.openings_path, error);
    if (!openings) {
        out << error << std::endl;
        return 1;
    }
    // The same seed repeats the same order with the same standard library; std::shuffle itself may
    // differ between implementations.
    if (options.seed) {
        std::mt19937 random(*options.seed);
        std::shuffle(openings->begin(), openings->end(), random);
    }
    if (!options.save_directory.empty()) {
        std::error_code code;
        std::filesystem::create_directories(options.save_directory, code);
    }
    // Said before the games and again under the result, which it qualifies.
    const std::vector<std::string> unequal = unequal_resources(options.engines[0], options.engines[1]);
    const auto warn = [&] {
        for (const std::string& line : unequal) {
            out << "warning: " << line << "; the engines do not play on equal terms" << std::endl;
        }
    };
    warn();
    MatchState state(options, std::move(*openings), out);
    std::vector<std::thread> workers;
    for (int worker = 0; worker < options.concurrency; ++worker) {
        // std::thread copies its arguments, so the wrappers are needed to share one options and
        // one state. Both live in or above this function, and the joins below keep them alive for
        // as long as the workers use them.
        workers.emplace_back(work, std::cref(options), std::ref(state));
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    state.write_summary();
    warn();
    return state.failed() ? 1 : 0;
}

}  // namespace match
