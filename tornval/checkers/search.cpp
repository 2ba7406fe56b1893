#include "checkers/search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <memory>
#include <random>
#include <string>

#include "checkers/endgame_database.h"
#include "checkers/evaluate.h"
#include "checkers/movegen.h"
#include "checkers/transposition_table.h"
#include "common/time_budget.h"

namespace tornval::checkers {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int MAX_DEPTH = 64;
// Each search starts with a table of its own: one kept from move to move
// measured no better in matches (docs/strength.md). Weaker levels, which
// search a few plies only, take a small one.
constexpr std::size_t TT_MEGABYTES = 16;
constexpr std::size_t WEAK_TT_MEGABYTES = 2;
// The clock and the stop flag are looked at once per this many nodes.
constexpr int NODES_BETWEEN_CHECKS = 1024;

// The strength of one knowledge level: how deep, which evaluation, how much
// noise, and whether the endgame database is consulted.
struct Level {
    int max_depth;
    Knowledge knowledge;
    int noise;
    bool endgame_database;
};

Level level_for(int knowledge) {
    if (knowledge <= 1) {
        return {2, Knowledge::BASIC, 120, false};
    }
    if (knowledge == 2) {
        return {5, Knowledge::BASIC, 30, true};
    }
    return {MAX_DEPTH, Knowledge::FULL, 0, true};
}

// A database value as a search score at ply from the root.
int database_score(const EndgameValue& value, int ply) {
    switch (value.outcome) {
    case EndgameValue::Outcome::WIN: return WIN - ply - value.plies;
    case EndgameValue::Outcome::LOSS: return -WIN + ply + value.plies;
    case EndgameValue::Outcome::DRAW: return 0;
    }
    return 0;
}

bool same_move(const Move& move, int from, int to, Bitboard captured) {
    return move.from == from && move.to() == to && move.captured == captured;
}

// A killer is a plain step remembered by its squares; empty slots match nothing.
bool matches_killer(const Move& killer, const Move& move) {
    return killer.hop_count > 0 && !move.is_capture() && move.from == killer.from && move.to() == killer.to();
}

bool crowns(const Board& board, const Move& move) {
    return (board.men[board.side] & square_bit(move.from)) != 0 && square_row(move.to()) == crowning_row(board.side);
}

class Searcher {
public:
    Searcher(const SearchRequest& request, const SearchLimits& limits, const std::atomic<bool>& stop,
             const InfoSink& info, TranspositionTable& table, Clock::time_point start)
        : request_(request),
          level_(level_for(limits.knowledge)),
          stop_(stop),
          info_(info),
          start_(start),
          table_(table),
          budget_(time_budget(limits.max_seconds)),
          deadline_(start_ + std::chrono::milliseconds(budget_.hard_ms)) {
        seed_ = std::random_device{}();
        keys_ = request.history;
        if (level_.endgame_database) {
            // The search never waits for the database: while it is being
            // built, the positions solved so far serve.
            database_ = endgame_database(false);
            const std::string news = endgame_database_news();
            if (info_ && !news.empty()) {
                SearchInfo message;
                message.text = news;
                info_(message);
            }
        }
    }

    std::optional<Move> run() {
        MoveList moves;
        if (request_.must_jump_from == NO_SQUARE) {
            generate_moves(request_.root, moves);
        } else {
            generate_captures_from(request_.root, request_.must_jump_from, moves);
        }
        if (moves.empty()) {
            return std::nullopt;
        }
        Move best = moves[0];
        if (moves.size() == 1) {
            return best;
        }
        if (in_database(request_.root)) {
            return database_move(moves);
        }
        std::vector<Move> root_moves(moves.begin(), moves.end());
        for (int depth = 1; depth <= level_.max_depth; ++depth) {
            const std::int64_t iteration_start = elapsed_ms();
            int score = 0;
            const std::optional<Move> found = search_root(root_moves, depth, score);
            if (aborted_) {
                // A better move found before the stop is played, and its line reported, so
                // that the last line shown starts with the move played.
                if (found && !same_move(*found, best.from, best.to(), best.captured)) {
                    best = *found;
                    report(depth, score, best);
                }
                break;
            }
            best = *found;
            std::stable_partition(root_moves.begin(), root_moves.end(), [&](const Move& move) {
                return same_move(move, best.from, best.to(), best.captured);
            });
            report(depth, score, best);
            if (std::abs(score) >= WIN_IN_MAX_PLY && WIN - std::abs(score) < depth) {
                break;
            }
            const std::int64_t now = elapsed_ms();
            if (!may_start_iteration(budget_, now, now - iteration_start)) {
                break;
            }
        }
        return best;
    }

private:
    // Whether the database knows the value of board: none at the weakest
    // level, and only the positions solved so far while it is being built.
    [[nodiscard]] bool in_database(const Board& board) const { return database_ != nullptr && database_->holds(board); }

    // The move the database rates best: the fastest win, else a draw, else
    // the slowest loss.
    Move database_move(const MoveList& moves) {
        Move best = moves[0];
        int best_score = -VALUE_INFINITE;
        for (const Move& move : moves) {
            Board child = request_.root;
            make_move(child, move);
            const int score = -database_score(*database_->probe(child), 1);
            if (score > best_score) {
                best_score = score;
                best = move;
            }
        }
        report(1, best_score, best);
        return best;
    }

    // Searches the root moves in order; the best one completely searched,
    // with its score, even when the search is aborted.
    std::optional<Move> search_root(const std::vector<Move>& moves, int depth, int& best_score) {
        std::optional<Move> best;
        int alpha = -VALUE_INFINITE;
        const int beta = VALUE_INFINITE;
        const Board& root = request_.root;
        keys_.push_back(root.key);
        for (std::size_t index = 0; index < moves.size(); ++index) {
            const Move& move = moves[index];
            Board child = root;
            make_move(child, move);
            const int quiet = next_quiet(root, move, request_.quiet_plies);
            int score = 0;
            if (index == 0) {
                score = -search(child, depth - 1, -beta, -alpha, 1, quiet);
            } else {
                score = -search(child, depth - 1, -alpha - 1, -alpha, 1, quiet);
                if (!aborted_ && score > alpha) {
                    score = -search(child, depth - 1, -beta, -alpha, 1, quiet);
                }
            }
            if (aborted_) {
                break;
            }
            if (score > alpha) {
                alpha = score;
                best = move;
            }
        }
        keys_.pop_back();
        best_score = alpha;
        if (best) {
            store(root.key, depth, alpha, Bound::EXACT, *best, 0);
        }
        return best;
    }

    int search(const Board& board, int depth, int alpha, int beta, int ply, int quiet) {
        if (should_stop()) {
            return 0;
        }
        if (is_draw(board, quiet)) {
            return 0;
        }
        if (in_database(board)) {
            ++nodes_;
            return database_score(*database_->probe(board), ply);
        }
        if (depth <= 0 || ply >= MAX_PLY) {
            return quiesce(board, alpha, beta, ply);
        }
        ++nodes_;
        const TTEntry* entry = table_.probe(board.key);
        if (entry != nullptr && entry->depth >= depth && beta - alpha == 1) {
            const int stored = score_from_tt(entry->score, ply);
            if (entry->bound == Bound::EXACT || (entry->bound == Bound::LOWER && stored >= beta) ||
                (entry->bound == Bound::UPPER && stored <= alpha)) {
                return stored;
            }
        }
        MoveList moves;
        generate_moves(board, moves);
        if (moves.empty()) {
            return -WIN + ply;
        }
        if (moves.size() == 1 && ply < 2 * MAX_DEPTH) {
            ++depth;
        }
        std::array<int, MoveList::CAPACITY> order{};
        rank_moves(board, moves, entry, ply, order);

        const int original_alpha = alpha;
        int best_score = -VALUE_INFINITE;
        Move best_move = moves[0];
        keys_.push_back(board.key);
        for (std::size_t index = 0; index < moves.size(); ++index) {
            pick_next(moves, order, index);
            const Move& move = moves[index];
            Board child = board;
            make_move(child, move);
            const int child_quiet = next_quiet(board, move, quiet);
            const bool quiet_move = !move.is_capture() && !crowns(board, move);
            int score = 0;
            if (index == 0) {
                score = -search(child, depth - 1, -beta, -alpha, ply + 1, child_quiet);
            } else {
                int reduction = 0;
                if (quiet_move && depth >= 3 && index >= 3 && !is_killer(move, ply)) {
                    reduction = index >= 8 ? 2 : 1;
                }
                score = -search(child, depth - 1 - reduction, -alpha - 1, -alpha, ply + 1, child_quiet);
                if (score > alpha && reduction > 0) {
                    score = -search(child, depth - 1, -alpha - 1, -alpha, ply + 1, child_quiet);
                }
                if (score > alpha && score < beta) {
                    score = -search(child, depth - 1, -beta, -alpha, ply + 1, child_quiet);
                }
            }
            if (aborted_) {
                keys_.pop_back();
                return 0;
            }
            if (score > best_score) {
                best_score = score;
                best_move = move;
            }
            if (score > alpha) {
                alpha = score;
            }
            if (alpha >= beta) {
                if (quiet_move) {
                    remember_cutoff(move, ply, depth);
                }
                break;
            }
        }
        keys_.pop_back();
        const Bound bound = best_score >= beta            ? Bound::LOWER
                            : best_score > original_alpha ? Bound::EXACT
                                                          : Bound::UPPER;
        store(board.key, depth, best_score, bound, best_move, ply);
        return best_score;
    }

    // Plays out pending captures: a side that must capture cannot stand pat.
    int quiesce(const Board& board, int alpha, int beta, int ply) {
        ++nodes_;
        if (should_stop()) {
            return 0;
        }
        if (in_database(board)) {
            return database_score(*database_->probe(board), ply);
        }
        MoveList moves;
        generate_moves(board, moves);
        if (moves.empty()) {
            return -WIN + ply;
        }
        if (!moves[0].is_capture() || ply >= MAX_PLY) {
            return static_score(board);
        }
        int best_score = -VALUE_INFINITE;
        for (const Move& move : moves) {
            Board child = board;
            make_move(child, move);
            const int score = -quiesce(child, -beta, -alpha, ply + 1);
            if (aborted_) {
                return 0;
            }
            best_score = std::max(best_score, score);
            alpha = std::max(alpha, score);
            if (alpha >= beta) {
                break;
            }
        }
        return best_score;
    }

    int static_score(const Board& board) const {
        int score = evaluate(board, level_.knowledge);
        if (level_.noise > 0) {
            std::uint64_t mixed = (board.key ^ seed_) * 0x9E3779B97F4A7C15ULL;
            mixed ^= mixed >> 29;
            score += static_cast<int>(mixed % static_cast<std::uint64_t>(2 * level_.noise + 1)) - level_.noise;
        }
        return score;
    }

    // Repetition of a position since the last capture or man's move, or the
    // 40-move rule.
    bool is_draw(const Board& board, int quiet) const {
        if (quiet >= DRAW_QUIET_PLIES) {
            return true;
        }
        const int reach = std::min<int>(quiet, static_cast<int>(keys_.size()));
        for (int back = 2; back <= reach; back += 2) {
            if (keys_[keys_.size() - static_cast<std::size_t>(back)] == board.key) {
                return true;
            }
        }
        return false;
    }

    static int next_quiet(const Board& board, const Move& move, int quiet) {
        const bool man_moves = (board.men[board.side] & square_bit(move.from)) != 0;
        return move.is_capture() || man_moves ? 0 : quiet + 1;
    }

    void rank_moves(const Board& board, const MoveList& moves, const TTEntry* entry, int ply,
                    std::array<int, MoveList::CAPACITY>& order) const {
        for (std::size_t index = 0; index < moves.size(); ++index) {
            const Move& move = moves[index];
            int score = history_[move.from][move.to()];
            if (entry != nullptr && same_move(move, entry->move_from, entry->move_to, entry->move_captured)) {
                score = 1 << 30;
            } else if (move.is_capture()) {
                score = (1 << 24) + count_squares(move.captured) * 1024;
            } else if (crowns(board, move)) {
                score = 1 << 23;
            } else if (matches_killer(killers_[ply][0], move)) {
                score = 1 << 22;
            } else if (matches_killer(killers_[ply][1], move)) {
                score = (1 << 22) - 1;
            }
            order[index] = score;
        }
    }

    static void pick_next(MoveList& moves, std::array<int, MoveList::CAPACITY>& order, std::size_t index) {
        std::size_t best = index;
        for (std::size_t other = index + 1; other < moves.size(); ++other) {
            if (order[other] > order[best]) {
                best = other;
            }
        }
        std::swap(moves[index], moves[best]);
        std::swap(order[index], order[best]);
    }

    bool is_killer(const Move& move, int ply) const {
        return matches_killer(killers_[ply][0], move) || matches_killer(killers_[ply][1], move);
    }

    void remember_cutoff(const Move& move, int ply, int depth) {
        if (!matches_killer(killers_[ply][0], move)) {
            killers_[ply][1] = killers_[ply][0];
            killers_[ply][0] = move;
        }
        int& history = history_[move.from][move.to()];
        history = std::min(history + depth * depth, 1 << 20);
    }

    void store(std::uint64_t key, int depth, int score, Bound bound, const Move& move, int ply) {
        TTEntry entry;
        entry.key = key;
        entry.score = static_cast<std::int16_t>(score_to_tt(score, ply));
        entry.depth = static_cast<std::int8_t>(std::min(depth, 127));
        entry.bound = bound;
        entry.move_from = static_cast<std::int8_t>(move.from);
        entry.move_to = static_cast<std::int8_t>(move.to());
        entry.move_captured = move.captured;
        table_.store(entry);
    }

    bool should_stop() {
        if (aborted_) {
            return true;
        }
        if (++checks_ % NODES_BETWEEN_CHECKS == 0) {
            if (stop_.load(std::memory_order_relaxed) || Clock::now() >= deadline_) {
                aborted_ = true;
            }
        }
        return aborted_;
    }

    [[nodiscard]] std::int64_t elapsed_ms() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
    }

    // The expected line, read back from the table.
    std::vector<std::string> principal_variation(const Move& first) const {
        std::vector<std::string> line{move_path_text(first)};
        Board board = request_.root;
        make_move(board, first);
        for (int ply = 1; ply < MAX_DEPTH; ++ply) {
            const TTEntry* entry = table_.probe(board.key);
            if (entry == nullptr || entry->move_from == NO_SQUARE) {
                break;
            }
            MoveList moves;
            generate_moves(board, moves);
            const Move* found = std::find_if(moves.begin(), moves.end(), [&](const Move& move) {
                return same_move(move, entry->move_from, entry->move_to, entry->move_captured);
            });
            if (found == moves.end()) {
                break;
            }
            line.push_back(move_path_text(*found));
            make_move(board, *found);
        }
        return line;
    }

    // One report: depth, score (in hundredths of a man, or as a win in so
    // many moves), nodes, speed, time and the expected line.
    void report(int depth, int score, const Move& best) const {
        if (!info_) {
            return;
        }
        SearchInfo info;
        info.depth = depth;
        if (std::abs(score) >= WIN_IN_MAX_PLY) {
            const int plies = WIN - std::abs(score);
            info.score = search_info::Score::mate(score > 0 ? (plies + 1) / 2 : -(plies / 2));
        } else {
            info.score = search_info::Score::centipawns(score);
        }
        const std::int64_t elapsed = elapsed_ms();
        const auto milliseconds = static_cast<std::uint64_t>(std::max<std::int64_t>(elapsed, 1));
        info.nodes = nodes_;
        info.nps = nodes_ * 1000 / milliseconds;
        info.time = elapsed;
        info.pv = principal_variation(best);
        info_(info);
    }

    const SearchRequest& request_;
    Level level_;
    const std::atomic<bool>& stop_;
    const InfoSink& info_;
    Clock::time_point start_;
    TranspositionTable& table_;
    TimeBudget budget_;
    Clock::time_point deadline_;
    std::uint64_t seed_ = 0;
    const EndgameDatabase* database_ = nullptr;
    std::vector<std::uint64_t> keys_;
    std::array<std::array<Move, 2>, MAX_PLY + 1> killers_{};
    std::array<std::array<int, SQUARE_COUNT>, SQUARE_COUNT> history_{};
    std::uint64_t nodes_ = 0;
    std::uint64_t checks_ = 0;
    bool aborted_ = false;
};

}  // namespace

std::optional<Move> search_best_move(const SearchRequest& request, const SearchLimits& limits,
                                     const std::atomic<bool>& stop, const InfoSink& info) {
    // The clock starts before any table is made, so that its making counts.
    const Clock::time_point start = Clock::now();
    TranspositionTable table(limits.knowledge >= 3 ? TT_MEGABYTES : WEAK_TT_MEGABYTES);
    return std::make_unique<Searcher>(request, limits, stop, info, table, start)->run();
}

std::string move_path_text(const Move& move) {
    std::string text = square_name(move.from);
    for (int hop = 0; hop < move.hop_count; ++hop) {
        text += square_name(move.landings[hop]);
    }
    return text;
}

}  // namespace tornval::checkers
