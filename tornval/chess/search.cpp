#include "chess/search.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <thread>

#include "chess/evaluate.h"
#include "chess/kpk.h"
#include "chess/move_ordering.h"
#include "chess/movegen.h"
#include "chess/network.h"
#include "chess/search_constants.h"
#include "chess/transposition_table.h"
#include "common/mix.h"
#include "common/time_budget.h"

namespace tornval::chess {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t WEAK_TT_MEGABYTES = 2;
// The clock and the stop flag are looked at once per this many nodes.
constexpr std::uint64_t NODES_BETWEEN_CHECKS = 2048;
// A stored score no longer cuts the search this near the fifty-move rule,
// where the same position may be a draw by the time the line is played.
constexpr int TT_CUTOFF_HALFMOVE_LIMIT = 90;
// Marks a ply without a static evaluation (in check).
constexpr int NO_EVAL = VALUE_INFINITE + 1;
constexpr int DELTA_MARGIN = 200;

// Reverse futility: a position this far above beta per ply left stays there.
constexpr int REVERSE_FUTILITY_DEPTH = 8;
constexpr int REVERSE_FUTILITY_MARGIN = 80;
constexpr int NULL_MOVE_MIN_DEPTH = 3;
constexpr int NULL_MOVE_EVAL_STEP = 200;
// Razoring: far below alpha near the leaves, only captures can help.
constexpr int RAZOR_DEPTH = 3;
constexpr int RAZOR_MARGIN = 250;
// Internal iterative reduction: without a hash move the node is searched shallower.
constexpr int IIR_MIN_DEPTH = 4;
// Quiet moves are pruned near the leaves when eval plus a margin per ply
// stays below alpha (futility), after enough of them have been tried
// (late-move pruning), or when their history is poor.
constexpr int FUTILITY_DEPTH = 8;
constexpr int FUTILITY_BASE = 100;
constexpr int FUTILITY_MARGIN = 120;
constexpr int LATE_MOVE_DEPTH = 8;
constexpr int HISTORY_PRUNING_DEPTH = 4;
constexpr int HISTORY_PRUNING_MARGIN = 2048;
// Moves that lose material by static exchange are pruned near the leaves:
// quiet moves losing more than this per ply, captures more than this per ply.
constexpr int SEE_PRUNING_DEPTH = 8;
constexpr int SEE_QUIET_MARGIN = 60;
constexpr int SEE_CAPTURE_MARGIN = 90;
constexpr int LMR_MIN_DEPTH = 3;
// History worth one ply more or less of reduction.
constexpr int LMR_HISTORY_DIVISOR = 8192;
// Singular extension: a hash move that beats every other move by a margin
// (searched at half depth without it) is searched a ply deeper; when even
// the others reach beta, the node fails high at once.
constexpr int SINGULAR_MIN_DEPTH = 6;
constexpr int SINGULAR_TT_DEPTH_SLACK = 3;
constexpr int SINGULAR_MARGIN_PER_PLY = 2;
constexpr int ASPIRATION_MIN_DEPTH = 4;
constexpr int ASPIRATION_WINDOW = 20;
constexpr int ASPIRATION_GIVE_UP = 1000;
// How deep an only move is searched, for its report and its expected reply.
constexpr int ONLY_MOVE_DEPTH = 4;
// Progress lines start this long into a search and come at least this often.
constexpr std::int64_t PROGRESS_AFTER_MS = 1000;
constexpr std::int64_t PROGRESS_EVERY_MS = 1000;

// A score as a report gives it: centipawns, or moves to mate (negative when mated).
search_info::Score reported_score(int score) {
    if (std::abs(score) >= VALUE_MATE_IN_MAX_PLY) {
        const int plies = VALUE_MATE - std::abs(score);
        return search_info::Score::mate(score > 0 ? (plies + 1) / 2 : -(plies / 2));
    }
    return search_info::Score::centipawns(score);
}

// Late-move reductions grow with the depth left and the number of moves tried.
struct ReductionTable {
    std::array<std::array<int, 64>, 64> plies{};
    ReductionTable() {
        for (int depth = 1; depth < 64; ++depth) {
            for (int moves = 1; moves < 64; ++moves) {
                plies[std::size_t(depth)][std::size_t(moves)] =
                    int(0.8 + std::log(double(depth)) * std::log(double(moves)) / 2.3);
            }
        }
    }
};

const ReductionTable REDUCTIONS;

// Quiet moves tried before the rest are pruned, by depth left.
constexpr int late_move_limit(int depth, bool improving) {
    return improving ? 3 + depth * depth : (3 + depth * depth) / 2;
}

// The history reward of a move that caused a cutoff at depth.
constexpr int history_bonus(int depth) { return std::min(8 * depth * depth + 200 * depth - 150, 2000); }

struct RootMove {
    Move move;
    int score = -VALUE_INFINITE;
    // The score of the last finished iteration, which the next one's window is set around.
    int previous_score = -VALUE_INFINITE;
    // The line the move leads into, the move first, from the search that last found it best.
    std::vector<Move> pv;
    // Whether score is only a bound: a move that failed high or low in its window.
    search_info::Score::Bound bound = search_info::Score::Bound::EXACT;
};

// Plies after which a position with no capture or pawn move is a draw.
constexpr int FIFTY_MOVE_PLIES_LIMIT = 100;

// Whether pos is drawn by the fifty-move rule, a lack of material or a
// repetition of one of the positions before it (keys, oldest first).
bool is_drawn(const Position& pos, const std::vector<std::uint64_t>& keys) {
    if (pos.halfmove_clock() >= FIFTY_MOVE_PLIES_LIMIT || pos.is_insufficient_material()) {
        return true;
    }
    // Only positions with the same side to move since the last capture or pawn move can repeat it.
    const int count = int(keys.size());
    const int oldest = std::max(0, count - pos.halfmove_clock());
    for (int i = count - 2; i >= oldest; i -= 2) {
        if (keys[std::size_t(i)] == pos.key()) {
            return true;
        }
    }
    return false;
}

// What the search remembers of each ply of the current line.
struct Frame {
    int eval = NO_EVAL;  // the static evaluation, NO_EVAL in check
    Move move;           // the move played from this ply, null for a null move
    Piece moved = NO_PIECE;
    ContinuationSlice* continuation = nullptr;  // the history slice after that move
    Move excluded;                              // the move a singular search leaves out, null otherwise
};

class Searcher {
public:
    Searcher(const Position& root, const std::vector<std::uint64_t>& game_history, const SearchOptions& options,
             const std::atomic<bool>& stop, const InfoSink& info, TranspositionTable& table, ThreadHistory& history)
        : pos_(root),
          keys_(game_history),
          level_(options.elo ? strength_at_elo(*options.elo) : Strength{}),
          options_(options),
          stop_(stop),
          info_(info),
          table_(table),
          ordering_(history.ordering),
          correction_(history.correction),
          random_(std::random_device{}() ^ std::uint64_t(Clock::now().time_since_epoch().count())),
          start_(options.start) {
        noise_seed_ = random_();
        if (full_search()) {
            network_ = built_in_network();
        }
        if (network_ != nullptr) {
            accumulators_.resize(MAX_PLY + 2);
            refresh_accumulator(*network_, pos_, accumulators_[0]);
        }
        keys_.reserve(keys_.size() + MAX_PLY + 1);
        if (options_.max_depth > 0) {
            level_.max_depth = std::min(level_.max_depth, options_.max_depth);
        }
        if (options_.max_nodes > 0) {
            level_.max_nodes =
                level_.max_nodes > 0 ? std::min(level_.max_nodes, options_.max_nodes) : options_.max_nodes;
        }
        ordering_.clear_killers();
    }

    SearchResult run();

    // Makes helper one of this search's helpers: their nodes count as this
    // search's in its limits and info lines.
    void add_helper(const Searcher& helper) { helpers_.push_back(&helper); }
    // Starts the iterations at this depth rather than at 1.
    void set_first_depth(int depth) { first_depth_ = depth; }
    // The nodes searched, also by the helpers (as far as they have told).
    [[nodiscard]] std::uint64_t total_nodes() const;

private:
    // The ply's frame; plies -2 and -1 exist (empty) so that a ply can look two back.
    Frame& frame(int ply) { return frames_[std::size_t(ply + 2)]; }
    // Searches the root moves from index first on (those before are the
    // lines of play already found in this iteration).
    int search_root(int depth, int alpha, int beta, std::size_t first);
    // Searches the root moves from index line on with an aspiration window
    // around the line's last score; false when the search stopped.
    bool search_line(int depth, std::size_t line, bool exact_scores);
    int search(int alpha, int beta, int depth, int ply, bool cut_node);
    int quiescence(int alpha, int beta, int ply);
    [[nodiscard]] bool is_draw() const;
    // The moves of line from the root as far as they are legal, ending at
    // the first position drawn by rule, where the game would end.
    [[nodiscard]] std::vector<Move> playable_line(const std::vector<Move>& line) const;
    // Makes sure the last report of the best line starts with best, the
    // move to be played, and gives the reply it expects (the line's second
    // move, or the table's when the line ends at best); reports the line
    // again when the search ended after a change or on a move of its own.
    Move report_final_line(Move best);
    // The evaluation of the position at ply of the current line.
    [[nodiscard]] int static_eval(int ply) const;
    // Plays move from the position at ply, keeping the network's accumulator of the next ply.
    void make_move(Move move, int ply) {
        if (network_ == nullptr) {
            pos_.make_move(move);
            return;
        }
        Accumulator& next = accumulators_[std::size_t(ply + 1)];
        update_accumulator(*network_, accumulators_[std::size_t(ply)], pos_, move, next);
        pos_.make_move(move);
        complete_accumulator(*network_, pos_, next);
    }
    void make_null_move(int ply) {
        if (network_ != nullptr) {
            accumulators_[std::size_t(ply + 1)] = accumulators_[std::size_t(ply)];
        }
        pos_.make_null_move();
    }
    bool should_stop();
    // True while the time budget applies: timed and not pondering.
    bool on_the_clock();
    // Milliseconds counted against the budget: since the start, or since pondering ended.
    [[nodiscard]] std::int64_t budget_elapsed_ms() const { return elapsed_ms() - clock_offset_ms_; }
    // A search at an Elo keeps the search its place on the scale was
    // measured with: no singular extensions, no correction of the
    // evaluation and the evaluation's weights of then, as each makes the
    // same node budget play stronger.
    [[nodiscard]] bool full_search() const { return !options_.elo.has_value(); }
    void update_pv(int ply, Move move);
    void write_info(int depth);
    // The progress lines: the root move about to be searched, and the counts
    // when no line has been written for a while.
    void write_current_move(int depth, Move move, std::size_t number);
    void write_progress();
    // A report with the counts and the time so far, which marks it as the latest written.
    SearchInfo counts();
    // The ordering context of ply: hash move, counter move, continuation slices.
    OrderingContext ordering_context(int ply, Move hash_move);
    // Rewards the move that caused a cutoff and punishes those tried before it.
    void reward_cutoff(int ply, int depth, Move best, const MoveList& quiets, const MoveList& captures);
    Move pick_move();
    [[nodiscard]] Move expected_reply(Move best);
    // The line of play just found at the root.
    [[nodiscard]] std::vector<Move> root_pv() const;
    [[nodiscard]] std::int64_t elapsed_ms() const;

    Position pos_;
    std::vector<std::uint64_t> keys_;
    // How strong it plays, with the depth and nodes the options allow.
    Strength level_;
    const SearchOptions& options_;
    const std::atomic<bool>& stop_;
    const InfoSink& info_;
    TranspositionTable& table_;
    OrderingHistory& ordering_;
    CorrectionHistory& correction_;
    std::mt19937_64 random_;
    std::uint64_t noise_seed_ = 0;
    Clock::time_point start_;
    std::int64_t clock_offset_ms_ = 0;
    bool was_pondering_ = false;
    bool first_iteration_done_ = false;
    std::uint64_t nodes_ = 0;
    // nodes_ as other threads may read it: brought up to date now and then.
    std::atomic<std::uint64_t> published_nodes_{0};
    std::vector<const Searcher*> helpers_;
    int first_depth_ = 1;
    // The iteration's depth, and when the last info line was written.
    int depth_ = 0;
    std::int64_t last_line_ms_ = 0;
    int seldepth_ = 0;
    bool stopped_ = false;
    std::vector<RootMove> root_moves_;
    // The best line as last reported.
    std::vector<Move> reported_line_;
    // How many best root moves the search finds.
    std::size_t lines_ = 1;
    std::array<Frame, MAX_PLY + 4> frames_{};
    std::array<std::array<Move, MAX_PLY + 1>, MAX_PLY + 1> pv_{};
    std::array<int, MAX_PLY + 1> pv_length_{};
    // The network a full-strength search evaluates with, if the engine has
    // one, and its accumulator for each ply of the current line.
    const NetworkWeights* network_ = nullptr;
    std::vector<Accumulator> accumulators_;
};

std::int64_t Searcher::elapsed_ms() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
}

bool Searcher::on_the_clock() {
    if (options_.pondering != nullptr && options_.pondering->load(std::memory_order_relaxed)) {
        was_pondering_ = true;
        return false;
    }
    if (was_pondering_) {
        was_pondering_ = false;
        clock_offset_ms_ = elapsed_ms();
    }
    return options_.timed;
}

std::uint64_t Searcher::total_nodes() const {
    std::uint64_t total = nodes_;
    for (const Searcher* helper : helpers_) total += helper->published_nodes_.load(std::memory_order_relaxed);
    return total;
}

bool Searcher::should_stop() {
    if (stopped_) {
        return true;
    }
    if (level_.max_nodes > 0 && nodes_ >= level_.max_nodes) {
        stopped_ = true;
    } else if (nodes_ % NODES_BETWEEN_CHECKS == 0) {
        published_nodes_.store(nodes_, std::memory_order_relaxed);
        // The clock stops the search only once the first iteration has given every root move a score.
        stopped_ = stop_.load(std::memory_order_relaxed) ||
                   (first_iteration_done_ && on_the_clock() && budget_elapsed_ms() >= options_.budget.hard_ms) ||
                   (options_.max_nodes > 0 && !helpers_.empty() && total_nodes() >= options_.max_nodes);
        if (!stopped_ && options_.progress_lines) {
            write_progress();
        }
    }
    return stopped_;
}

// Whether side has its king alone, where the hand-written evaluation knows
// the endings (mating the lone king, king and pawn against king) exactly.
bool has_bare_king(const Position& pos, Colour side) { return pos.pieces(side) == pos.pieces(side, KING); }

int Searcher::static_eval(int ply) const {
    int eval = 0;
    if (network_ != nullptr && !has_bare_king(pos_, WHITE) && !has_bare_king(pos_, BLACK)) {
        eval =
            network_score(*network_, accumulators_[std::size_t(ply)], pos_.side_to_move(), popcount(pos_.occupied()));
    } else {
        eval = evaluate(pos_, full_search() ? TUNED_WEIGHTS : SCALE_WEIGHTS);
    }
    if (level_.noise > 0) {
        // The same position gets the same noise throughout one search, so the tree stays consistent.
        const auto spread = std::uint64_t(2 * level_.noise + 1);
        eval += int(mix(pos_.key() ^ noise_seed_) % spread) - level_.noise;
    }
    return std::clamp(eval, -VALUE_MATE_IN_MAX_PLY + 1, VALUE_MATE_IN_MAX_PLY - 1);
}

bool Searcher::is_draw() const { return is_drawn(pos_, keys_); }

std::vector<Move> Searcher::playable_line(const std::vector<Move>& line) const {
    Position pos = pos_;
    std::vector<std::uint64_t> keys = keys_;
    std::vector<Move> playable;
    for (const Move move : line) {
        if (!pos.is_legal(move)) {
            break;
        }
        playable.push_back(move);
        keys.push_back(pos.key());
        pos.make_move(move);
        if (is_drawn(pos, keys)) {
            break;
        }
    }
    return playable;
}

void Searcher::update_pv(int ply, Move move) {
    pv_[std::size_t(ply)][std::size_t(ply)] = move;
    const int child_length = pv_length_[std::size_t(ply + 1)];
    for (int i = ply + 1; i < child_length; ++i) {
        pv_[std::size_t(ply)][std::size_t(i)] = pv_[std::size_t(ply + 1)][std::size_t(i)];
    }
    pv_length_[std::size_t(ply)] = std::max(child_length, ply + 1);
}

OrderingContext Searcher::ordering_context(int ply, Move hash_move) {
    OrderingContext context;
    context.hash_move = hash_move;
    context.ply = ply;
    const Frame& previous = frame(ply - 1);
    if (previous.moved != NO_PIECE) {
        context.counter = ordering_.counter(previous.moved, previous.move.to());
    }
    context.previous = previous.continuation;
    context.before_previous = frame(ply - 2).continuation;
    return context;
}

void Searcher::reward_cutoff(int ply, int depth, Move best, const MoveList& quiets, const MoveList& captures) {
    const int bonus = history_bonus(depth);
    const Colour side = pos_.side_to_move();
    const auto update_continuations = [&](Move move, int amount) {
        const Piece piece = pos_.piece_on(move.from());
        for (const int back : {1, 2}) {
            if (ContinuationSlice* slice = frame(ply - back).continuation) {
                apply_history_bonus((*slice)[piece][move.to()], amount);
            }
        }
    };
    const auto capture_entry = [&](Move move, int amount) {
        const PieceType victim = move.is_en_passant() ? PAWN : type_of(pos_.piece_on(move.to()));
        if (victim != NO_PIECE_TYPE) ordering_.update_capture(pos_.piece_on(move.from()), move.to(), victim, amount);
    };
    if (!best.is_capture() && !best.is_promotion()) {
        ordering_.add_killer(ply, best);
        const Frame& previous = frame(ply - 1);
        if (previous.moved != NO_PIECE) ordering_.set_counter(previous.moved, previous.move.to(), best);
        ordering_.update_quiet(side, best, bonus);
        update_continuations(best, bonus);
        for (const Move tried : quiets) {
            ordering_.update_quiet(side, tried, -bonus);
            update_continuations(tried, -bonus);
        }
    } else {
        capture_entry(best, bonus);
    }
    for (const Move tried : captures) {
        capture_entry(tried, -bonus);
    }
}

int Searcher::quiescence(int alpha, int beta, int ply) {
    pv_length_[std::size_t(ply)] = ply;
    seldepth_ = std::max(seldepth_, ply);
    ++nodes_;
    if (should_stop()) {
        return VALUE_DRAW;
    }
    const bool in_check = pos_.in_check();
    if (ply >= MAX_PLY - 1) {
        return in_check ? VALUE_DRAW : static_eval(ply);
    }
    if (pos_.is_insufficient_material()) {
        return VALUE_DRAW;
    }
    const bool pv_node = beta - alpha > 1;
    const std::uint64_t key = pos_.key();
    const std::optional<TTData> entry = table_.probe(key);
    const int stored = entry.has_value() ? score_from_tt(entry->score, ply) : 0;
    if (entry.has_value() && !pv_node &&
        (entry->bound == Bound::EXACT || (entry->bound == Bound::LOWER && stored >= beta) ||
         (entry->bound == Bound::UPPER && stored <= alpha))) {
        return stored;
    }
    const Move hash_move = entry.has_value() ? Move::from_raw(entry->move) : NULL_MOVE;
    MoveList moves;
    int best = -VALUE_INFINITE;
    int stand_pat = -VALUE_INFINITE;
    int raw_eval = NO_EVAL;
    if (in_check) {
        // In check every evasion is searched: standing pat is no option.
        generate_legal(pos_, moves);
        if (moves.empty()) {
            return -VALUE_MATE + ply;
        }
    } else {
        // A side left with its king and pawns alone may have no move at all:
        // stalemate is a draw, whatever the evaluation says. Rare enough to
        // look for every time; a shallow search would otherwise take a
        // stalemating capture for a win.
        if (!pos_.has_non_pawn_material(pos_.side_to_move()) && count_legal(pos_) == 0) {
            return VALUE_DRAW;
        }
        raw_eval = entry.has_value() && entry->eval != -VALUE_INFINITE ? entry->eval : static_eval(ply);
        stand_pat = full_search() ? correction_.corrected(pos_, raw_eval) : raw_eval;
        // A stored bound on the side the evaluation errs is a better guess.
        if (entry.has_value() && std::abs(stored) < VALUE_MATE_IN_MAX_PLY &&
            (entry->bound == Bound::EXACT || (entry->bound == Bound::LOWER && stored > stand_pat) ||
             (entry->bound == Bound::UPPER && stored < stand_pat))) {
            stand_pat = stored;
        }
        best = stand_pat;
        if (best >= beta) {
            if (!entry.has_value()) {
                table_.store(key, 0, score_to_tt(best, ply), raw_eval, Bound::LOWER, NULL_MOVE);
            }
            return best;
        }
        alpha = std::max(alpha, best);
        generate_captures(pos_, moves);
    }
    const int old_alpha = alpha;
    Move best_move = NULL_MOVE;
    OrderingContext context;
    context.hash_move = hash_move;
    context.ply = ply;
    MoveOrderer orderer(pos_, moves, ordering_, context);
    for (Move move = orderer.next(); !move.is_null(); move = orderer.next()) {
        if (!in_check) {
            const PieceType victim = move.is_en_passant() ? PAWN : type_of(pos_.piece_on(move.to()));
            // Delta pruning: even winning this piece cannot lift the score to alpha.
            if (!move.is_promotion() && stand_pat + piece_value(victim) + DELTA_MARGIN <= alpha) {
                continue;
            }
            if (orderer.last_loses_material()) {
                continue;
            }
        }
        table_.prefetch(pos_.key_after(move));
        make_move(move, ply);
        const int score = -quiescence(-beta, -alpha, ply + 1);
        pos_.unmake_move(move);
        if (stopped_) {
            return VALUE_DRAW;
        }
        if (score > best) {
            best = score;
            if (score > alpha) {
                alpha = score;
                best_move = move;
                update_pv(ply, move);
                if (alpha >= beta) {
                    break;
                }
            }
        }
    }
    const Bound bound = best >= beta ? Bound::LOWER : alpha > old_alpha ? Bound::EXACT : Bound::UPPER;
    table_.store(key, 0, score_to_tt(best, ply), in_check ? -VALUE_INFINITE : raw_eval, bound, best_move);
    return best;
}

int Searcher::search(int alpha, int beta, int depth, int ply, bool cut_node) {
    const bool pv_node = beta - alpha > 1;
    pv_length_[std::size_t(ply)] = ply;
    const bool in_check = pos_.in_check();
    // Check extension: a position in check is searched one ply deeper.
    if (in_check) {
        ++depth;
    }
    if (depth <= 0) {
        return quiescence(alpha, beta, ply);
    }
    seldepth_ = std::max(seldepth_, ply);
    ++nodes_;
    if (should_stop()) {
        return VALUE_DRAW;
    }
    if (is_draw()) {
        return VALUE_DRAW;
    }
    if (ply >= MAX_PLY - 1) {
        return in_check ? VALUE_DRAW : static_eval(ply);
    }
    // Mate distance pruning: no line from here can beat a mate already found nearer the root.
    alpha = std::max(alpha, -VALUE_MATE + ply);
    beta = std::min(beta, VALUE_MATE - ply - 1);
    if (alpha >= beta) {
        return alpha;
    }

    const std::uint64_t key = pos_.key();
    Frame& here = frame(ply);
    // A singular search of this node without one move: the stored result,
    // which counts that move, neither cuts it nor is overwritten by it.
    const Move excluded = here.excluded;
    const std::optional<TTData> entry = table_.probe(key);
    Move hash_move = entry.has_value() ? Move::from_raw(entry->move) : NULL_MOVE;
    const int stored = entry.has_value() ? score_from_tt(entry->score, ply) : 0;
    if (entry.has_value() && !pv_node && excluded.is_null() && entry->depth >= depth &&
        pos_.halfmove_clock() < TT_CUTOFF_HALFMOVE_LIMIT) {
        if (entry->bound == Bound::EXACT || (entry->bound == Bound::LOWER && stored >= beta) ||
            (entry->bound == Bound::UPPER && stored <= alpha)) {
            return stored;
        }
    }

    int eval = -VALUE_INFINITE;
    // The evaluation as the table keeps it, before the correction.
    int raw_eval = -VALUE_INFINITE;
    bool improving = false;
    if (in_check) {
        here.eval = NO_EVAL;
    } else {
        raw_eval = entry.has_value() && entry->eval != -VALUE_INFINITE ? entry->eval : static_eval(ply);
        here.eval = full_search() ? correction_.corrected(pos_, raw_eval) : raw_eval;
        eval = here.eval;
        // A stored bound on the side the evaluation errs is a better guess.
        if (entry.has_value() && std::abs(stored) < VALUE_MATE_IN_MAX_PLY &&
            (entry->bound == Bound::EXACT || (entry->bound == Bound::LOWER && stored > eval) ||
             (entry->bound == Bound::UPPER && stored < eval))) {
            eval = stored;
        }
        // Improving: our evaluation rose since our last move, so cutoffs are likelier.
        const int earlier = frame(ply - 2).eval != NO_EVAL ? frame(ply - 2).eval : frame(std::max(ply - 4, -2)).eval;
        improving = earlier == NO_EVAL || here.eval > earlier;
    }

    if (!pv_node && !in_check && excluded.is_null() && std::abs(beta) < VALUE_MATE_IN_MAX_PLY) {
        // Reverse futility: far above beta near the leaves, a quiet position stays there.
        if (depth <= REVERSE_FUTILITY_DEPTH && eval - REVERSE_FUTILITY_MARGIN * (depth - (improving ? 1 : 0)) >= beta &&
            eval < VALUE_MATE_IN_MAX_PLY) {
            return eval;
        }
        // Razoring: far below alpha, a position that captures cannot lift is given up.
        if (depth <= RAZOR_DEPTH && eval + RAZOR_MARGIN * depth <= alpha) {
            const int score = quiescence(alpha, alpha + 1, ply);
            if (stopped_) {
                return VALUE_DRAW;
            }
            if (score <= alpha) {
                return score;
            }
        }
        // Null move: when passing still holds beta, a real move would too. Not
        // with pawns alone, where passing may be the only bad thing (zugzwang),
        // nor right after another pass.
        if (frame(ply - 1).moved != NO_PIECE && depth >= NULL_MOVE_MIN_DEPTH && eval >= beta && here.eval >= beta &&
            pos_.has_non_pawn_material(pos_.side_to_move())) {
            const int reduction = 3 + depth / 3 + std::min(3, (eval - beta) / NULL_MOVE_EVAL_STEP);
            here.move = NULL_MOVE;
            here.moved = NO_PIECE;
            here.continuation = nullptr;
            keys_.push_back(key);
            make_null_move(ply);
            const int score = -search(-beta, -beta + 1, depth - 1 - reduction, ply + 1, !cut_node);
            pos_.unmake_null_move();
            keys_.pop_back();
            if (stopped_) {
                return VALUE_DRAW;
            }
            if (score >= beta) {
                return score >= VALUE_MATE_IN_MAX_PLY ? beta : score;
            }
        }
    }

    MoveList moves;
    generate_legal(pos_, moves);
    if (moves.empty()) {
        return in_check ? -VALUE_MATE + ply : VALUE_DRAW;
    }
    if (!moves.contains(hash_move)) {
        hash_move = NULL_MOVE;
    }
    // Internal iterative reduction: a node worth searching that the table
    // knows nothing of is searched a ply shallower first.
    if ((pv_node || cut_node) && hash_move.is_null() && depth >= IIR_MIN_DEPTH) {
        --depth;
    }

    const OrderingContext context = ordering_context(ply, hash_move);
    MoveOrderer orderer(pos_, moves, ordering_, context);
    const Colour side = pos_.side_to_move();
    const bool may_prune = pos_.has_non_pawn_material(side);
    int best_score = -VALUE_INFINITE;
    Move best_move = NULL_MOVE;
    MoveList quiets_tried;
    MoveList captures_tried;
    int searched = 0;
    for (Move move = orderer.next(); !move.is_null(); move = orderer.next()) {
        const bool quiet = !move.is_capture() && !move.is_promotion();
        if (move == excluded) {
            continue;
        }
        const bool gives_check = pos_.gives_check(move);
        const int history = quiet ? quiet_history(pos_, move, ordering_, context) : 0;
        const bool special = move == hash_move || ordering_.is_killer(ply, move) || move == context.counter;
        // Pruning near the leaves, once a move has kept us from being mated.
        if (best_score > -VALUE_MATE_IN_MAX_PLY && may_prune) {
            if (quiet && !gives_check && !special) {
                if (depth <= LATE_MOVE_DEPTH && quiets_tried.size() >= late_move_limit(depth, improving)) {
                    orderer.skip_quiets();
                    continue;
                }
                if (!in_check && depth <= FUTILITY_DEPTH && eval + FUTILITY_BASE + FUTILITY_MARGIN * depth <= alpha) {
                    orderer.skip_quiets();
                    continue;
                }
                if (depth <= HISTORY_PRUNING_DEPTH && history < -HISTORY_PRUNING_MARGIN * depth) {
                    continue;
                }
                if (depth <= SEE_PRUNING_DEPTH && !pos_.see_ge(move, -SEE_QUIET_MARGIN * depth)) {
                    continue;
                }
            } else if (!quiet && depth <= SEE_PRUNING_DEPTH && !pos_.see_ge(move, -SEE_CAPTURE_MARGIN * depth)) {
                continue;
            }
        }
        table_.prefetch(pos_.key_after(move));
        int extension = 0;
        if (full_search() && move == hash_move && excluded.is_null() && depth >= SINGULAR_MIN_DEPTH &&
            entry.has_value() && (entry->bound == Bound::LOWER || entry->bound == Bound::EXACT) &&
            entry->depth >= depth - SINGULAR_TT_DEPTH_SLACK && std::abs(stored) < VALUE_MATE_IN_MAX_PLY) {
            const int singular_beta = stored - SINGULAR_MARGIN_PER_PLY * depth;
            here.excluded = move;
            const int score = search(singular_beta - 1, singular_beta, (depth - 1) / 2, ply, cut_node);
            here.excluded = NULL_MOVE;
            if (stopped_) {
                return VALUE_DRAW;
            }
            if (score < singular_beta) {
                extension = 1;
            } else if (singular_beta >= beta) {
                // Multi-cut: another move holds beta too, so this node would fail high anyway.
                return singular_beta;
            }
        }
        here.move = move;
        here.moved = pos_.piece_on(move.from());
        here.continuation = &ordering_.continuation(here.moved, move.to());
        keys_.push_back(key);
        make_move(move, ply);
        const int new_depth = depth - 1 + extension;
        int score = 0;
        if (searched == 0) {
            score = -search(-beta, -alpha, new_depth, ply + 1, !pv_node && !cut_node);
        } else {
            // Late moves are searched shallower first and again in full when they surprise.
            int reduction = 0;
            if (depth >= LMR_MIN_DEPTH && searched >= (pv_node ? 2 : 1)) {
                reduction = REDUCTIONS.plies[std::size_t(std::min(depth, 63))][std::size_t(std::min(searched + 1, 63))];
                if (quiet) {
                    reduction += pv_node ? 0 : 1;
                    reduction += cut_node ? 1 : 0;
                    reduction += improving ? 0 : 1;
                    reduction -= special ? 1 : 0;
                    reduction -= gives_check ? 1 : 0;
                    reduction -= history / LMR_HISTORY_DIVISOR;
                    reduction -= 1;
                } else {
                    // Captures and promotions keep their full depth.
                    reduction = 0;
                }
                reduction = std::clamp(reduction, 0, new_depth - 1);
            }
            score = -search(-alpha - 1, -alpha, new_depth - reduction, ply + 1, true);
            if (score > alpha && reduction > 0) {
                score = -search(-alpha - 1, -alpha, new_depth, ply + 1, !cut_node);
            }
            if (pv_node && score > alpha && score < beta) {
                score = -search(-beta, -alpha, new_depth, ply + 1, false);
            }
        }
        pos_.unmake_move(move);
        keys_.pop_back();
        if (stopped_) {
            return VALUE_DRAW;
        }
        ++searched;
        if (score > best_score) {
            best_score = score;
            if (score > alpha) {
                alpha = score;
                best_move = move;
                if (pv_node) {
                    update_pv(ply, move);
                }
                if (alpha >= beta) {
                    break;
                }
            }
        }
        if (move != best_move) {
            (quiet ? quiets_tried : captures_tried).push(move);
        }
    }
    if (searched == 0) {
        // Only the left-out move was there to play.
        return alpha;
    }
    if (best_score >= beta) {
        reward_cutoff(ply, depth, best_move, quiets_tried, captures_tried);
    }
    if (!excluded.is_null()) {
        return best_score;
    }
    const Bound bound = best_score >= beta ? Bound::LOWER : best_move.is_null() ? Bound::UPPER : Bound::EXACT;
    // The evaluation learns from results a quiet best move (or none) gives,
    // when the bound says on which side of the evaluation the truth lies.
    if (full_search() && !in_check && !best_move.is_capture() && !best_move.is_promotion() &&
        std::abs(best_score) < VALUE_MATE_IN_MAX_PLY && !(bound == Bound::LOWER && best_score <= here.eval) &&
        !(bound == Bound::UPPER && best_score >= here.eval)) {
        correction_.update(pos_, depth, raw_eval, best_score);
    }
    table_.store(key, depth, score_to_tt(best_score, ply), raw_eval, bound, best_move);
    return best_score;
}

int Searcher::search_root(int depth, int alpha, int beta, std::size_t first) {
    // Weak levels search every root move with a full window so that each has
    // a true score to pick a weaker move from.
    const bool exact_scores = level_.weak_pick_percent > 0;
    int best_score = -VALUE_INFINITE;
    std::vector<RootMove> scored = root_moves_;
    for (std::size_t i = first; i < scored.size(); ++i) {
        scored[i].score = -VALUE_INFINITE;
    }
    for (std::size_t i = first; i < scored.size(); ++i) {
        const Move move = scored[i].move;
        if (options_.progress_lines) {
            write_current_move(depth, move, i + 1);
        }
        Frame& here = frame(0);
        here.move = move;
        here.moved = pos_.piece_on(move.from());
        here.continuation = &ordering_.continuation(here.moved, move.to());
        keys_.push_back(pos_.key());
        make_move(move, 0);
        int score = 0;
        if (exact_scores) {
            score = -search(-VALUE_INFINITE, VALUE_INFINITE, depth - 1, 1, false);
        } else if (i == first) {
            score = -search(-beta, -alpha, depth - 1, 1, false);
        } else {
            score = -search(-alpha - 1, -alpha, depth - 1, 1, true);
            if (score > alpha && score < beta) {
                score = -search(-beta, -alpha, depth - 1, 1, false);
            }
        }
        pos_.unmake_move(move);
        keys_.pop_back();
        if (stopped_) {
            break;
        }
        scored[i].score = score;
        scored[i].bound = exact_scores || (score > alpha && score < beta) ? search_info::Score::Bound::EXACT
                          : score >= beta                                 ? search_info::Score::Bound::LOWER
                                                                          : search_info::Score::Bound::UPPER;
        const bool improves = exact_scores ? score > best_score : score > alpha || i == first;
        best_score = std::max(best_score, score);
        if (improves) {
            update_pv(0, move);
            scored[i].pv = root_pv();
            // A better move found before time ran out is kept even when the iteration is cut short.
            const auto from = root_moves_.begin() + std::ptrdiff_t(first);
            const auto at = std::find_if(from, root_moves_.end(),
                                         [move](const RootMove& root_move) { return root_move.move == move; });
            std::rotate(from, at, at + 1);
            from->score = score;
            from->bound = scored[i].bound;
            from->pv = scored[i].pv;
            if (!exact_scores) {
                alpha = std::max(alpha, score);
                if (score >= beta) {
                    break;
                }
            }
        }
    }
    if (!stopped_) {
        std::stable_sort(scored.begin() + std::ptrdiff_t(first), scored.end(),
                         [](const RootMove& a, const RootMove& b) { return a.score > b.score; });
        root_moves_ = scored;
    }
    return best_score;
}

bool Searcher::search_line(int depth, std::size_t line, bool exact_scores) {
    // Aspiration: a window around the last score, widened on the side it fails.
    const int previous = root_moves_[line].previous_score;
    int delta = ASPIRATION_WINDOW;
    int alpha = -VALUE_INFINITE;
    int beta = VALUE_INFINITE;
    if (!exact_scores && depth >= ASPIRATION_MIN_DEPTH && std::abs(previous) < VALUE_MATE_IN_MAX_PLY) {
        alpha = std::max(previous - delta, -VALUE_INFINITE);
        beta = std::min(previous + delta, VALUE_INFINITE);
    }
    for (;;) {
        const int score = search_root(depth, alpha, beta, line);
        if (stopped_) {
            return false;
        }
        if (score <= alpha && alpha > -VALUE_INFINITE) {
            beta = (alpha + beta) / 2;
            alpha = std::max(score - delta, -VALUE_INFINITE);
        } else if (score >= beta && beta < VALUE_INFINITE) {
            beta = std::min(score + delta, VALUE_INFINITE);
        } else {
            return true;
        }
        delta += delta / 2;
        if (delta > ASPIRATION_GIVE_UP) {
            alpha = -VALUE_INFINITE;
            beta = VALUE_INFINITE;
        }
    }
}

std::vector<Move> Searcher::root_pv() const { return {pv_[0].begin(), pv_[0].begin() + pv_length_[0]}; }

void Searcher::write_info(int depth) {
    if (!info_) {
        return;
    }
    SearchInfo info = counts();
    for (std::size_t i = 0; i < lines_; ++i) {
        const RootMove& root_move = root_moves_[i];
        info.depth = depth;
        info.seldepth = std::max(seldepth_, depth);
        if (lines_ > 1) {
            info.multipv = int(i + 1);
        }
        info.score = reported_score(root_move.score);
        const std::vector<Move> line = playable_line(root_move.pv);
        if (i == 0) {
            reported_line_ = line;
        }
        info.pv.clear();
        for (const Move move : line) {
            info.pv.push_back(move.to_uci());
        }
        info_(info);
    }
}

Move Searcher::report_final_line(Move best) {
    const auto found = std::find_if(root_moves_.begin(), root_moves_.end(),
                                    [best](const RootMove& root_move) { return root_move.move == best; });
    std::vector<Move> line;
    if (found != root_moves_.end() && !found->pv.empty() && found->pv.front() == best) {
        line = playable_line(found->pv);
    } else {
        line = playable_line({best});
    }
    if (line.size() == 1) {
        // A line cut short may know the reply only from the table; none after a drawn position.
        Position after = pos_;
        std::vector<std::uint64_t> keys = keys_;
        keys.push_back(after.key());
        after.make_move(best);
        const Move reply = is_drawn(after, keys) ? NULL_MOVE : expected_reply(best);
        if (!reply.is_null()) {
            line.push_back(reply);
        }
    }
    const Move ponder = line.size() >= 2 ? line[1] : NULL_MOVE;
    if (line == reported_line_ || !info_) {
        return ponder;
    }
    SearchInfo info = counts();
    info.depth = std::max(depth_, 1);
    info.seldepth = std::max(seldepth_, *info.depth);
    if (lines_ > 1) {
        info.multipv = 1;
    }
    if (found != root_moves_.end()) {
        const bool searched = found->score > -VALUE_INFINITE;
        const int score = searched ? found->score : found->previous_score;
        if (score > -VALUE_INFINITE) {
            info.score = reported_score(score);
            if (searched) {
                info.score->bound = found->bound;
            }
        }
    }
    for (const Move move : line) {
        info.pv.push_back(move.to_uci());
    }
    reported_line_ = line;
    info_(info);
    return ponder;
}

SearchInfo Searcher::counts() {
    const std::int64_t ms = elapsed_ms();
    last_line_ms_ = ms;
    const std::uint64_t nodes = total_nodes();
    SearchInfo info;
    info.nodes = nodes;
    info.nps = ms > 0 ? nodes * 1000 / std::uint64_t(ms) : nodes;
    info.hashfull = table_.permille_full();
    info.time = ms;
    return info;
}

void Searcher::write_current_move(int depth, Move move, std::size_t number) {
    if (!info_ || elapsed_ms() < PROGRESS_AFTER_MS) {
        return;
    }
    SearchInfo info;
    info.depth = depth;
    info.currmove = move.to_uci();
    info.currmovenumber = int(number);
    info_(info);
}

void Searcher::write_progress() {
    const std::int64_t ms = elapsed_ms();
    if (!info_ || ms < PROGRESS_AFTER_MS || ms - last_line_ms_ < PROGRESS_EVERY_MS) {
        return;
    }
    SearchInfo info = counts();
    info.depth = depth_;
    info.seldepth = std::max(seldepth_, depth_);
    info_(info);
}

Move Searcher::pick_move() {
    const RootMove& best = root_moves_.front();
    if (level_.weak_pick_percent == 0 || std::abs(best.score) >= VALUE_MATE_IN_MAX_PLY ||
        int(random_() % 100) >= level_.weak_pick_percent) {
        return best.move;
    }
    std::vector<Move> near_best;
    for (const RootMove& candidate : root_moves_) {
        if (candidate.score >= best.score - level_.weak_pick_margin &&
            (candidate.move == best.move || pos_.see_ge(candidate.move, 0))) {
            near_best.push_back(candidate.move);
        }
    }
    return near_best[std::size_t(random_() % near_best.size())];
}

Move Searcher::expected_reply(Move best) {
    const std::vector<Move>& pv = root_moves_.empty() ? std::vector<Move>{} : root_moves_.front().pv;
    if (pv.size() >= 2 && pv[0] == best) {
        return pv[1];
    }
    // A search cut short may know the reply only from the table.
    pos_.make_move(best);
    const std::optional<TTData> entry = table_.probe(pos_.key());
    const Move reply = entry.has_value() ? Move::from_raw(entry->move) : NULL_MOVE;
    const bool legal = !reply.is_null() && pos_.is_legal(reply);
    pos_.unmake_move(best);
    return legal ? reply : NULL_MOVE;
}

SearchResult Searcher::run() {
    MoveList legal;
    generate_legal(pos_, legal);
    if (!options_.search_moves.empty()) {
        MoveList chosen;
        for (const Move move : legal) {
            if (std::find(options_.search_moves.begin(), options_.search_moves.end(), move) !=
                options_.search_moves.end()) {
                chosen.push(move);
            }
        }
        if (!chosen.empty()) {
            legal = chosen;
        }
    }
    if (legal.empty()) {
        // Mated or stalemated: the report says so before the null move.
        if (info_) {
            SearchInfo info = counts();
            info.depth = 0;
            info.score = pos_.in_check() ? search_info::Score::mate(0) : search_info::Score::centipawns(0);
            info_(info);
        }
        return {};
    }
    // An only move is played at once, after a short search that gives its
    // report a score, a line and the reply to ponder on.
    const bool only_move = legal.size() == 1;
    if (only_move) {
        level_.max_depth = std::min(level_.max_depth, ONLY_MOVE_DEPTH);
    }
    const std::optional<TTData> entry = table_.probe(pos_.key());
    OrderingContext context;
    context.hash_move = entry.has_value() ? Move::from_raw(entry->move) : NULL_MOVE;
    MoveOrderer orderer(pos_, legal, ordering_, context);
    for (Move move = orderer.next(); !move.is_null(); move = orderer.next()) {
        root_moves_.emplace_back().move = move;
    }
    const bool exact_scores = level_.weak_pick_percent > 0;
    // Weak levels pick their move from exact scores of every root move, one line of play.
    lines_ =
        exact_scores ? 1 : std::clamp<std::size_t>(std::size_t(std::max(options_.multi_pv, 1)), 1, root_moves_.size());
    std::optional<int> last_score;
    for (int depth = first_depth_; depth <= level_.max_depth; ++depth) {
        depth_ = depth;
        const std::int64_t iteration_start = budget_elapsed_ms();
        for (std::size_t line = 0; line < lines_ && !stopped_; ++line) {
            if (search_line(depth, line, exact_scores)) {
                // The lines found so far, best first.
                std::stable_sort(root_moves_.begin(), root_moves_.begin() + std::ptrdiff_t(line + 1),
                                 [](const RootMove& a, const RootMove& b) { return a.score > b.score; });
            }
        }
        if (stopped_) {
            break;
        }
        for (RootMove& root_move : root_moves_) {
            root_move.previous_score = root_move.score;
        }
        const int score = root_moves_.front().score;
        last_score = score;
        first_iteration_done_ = true;
        write_info(depth);
        const int mate_plies = VALUE_MATE - std::abs(score);
        if (options_.mate_moves > 0) {
            if (score > 0 && mate_plies <= 2 * options_.mate_moves - 1) break;
        } else if (options_.stop_at_mate && lines_ == 1 && mate_plies <= MAX_PLY && depth >= mate_plies + 2 &&
                   !(on_the_clock() && options_.budget.use_all)) {
            break;
        }
        const std::int64_t now = budget_elapsed_ms();
        if (on_the_clock() && !may_start_iteration(options_.budget, now, now - iteration_start)) {
            break;
        }
    }
    published_nodes_.store(nodes_, std::memory_order_relaxed);
    const Move best = pick_move();
    const Move ponder = report_final_line(best);
    return {best, ponder, only_move ? std::nullopt : last_score, nodes_};
}

// The helper threads of a search on several threads, each running its
// searcher until told to stop; leaving tells them and waits for them.
class HelperThreads {
public:
    HelperThreads(const std::vector<std::unique_ptr<Searcher>>& helpers, std::atomic<bool>& stop) : stop_(stop) {
        for (const std::unique_ptr<Searcher>& helper : helpers) {
            try {
                threads_.emplace_back([searcher = helper.get()] {
                    try {
                        (void)searcher->run();
                    } catch (const std::exception&) {
                        // A helper that fails (out of memory) merely stops helping.
                    }
                });
            } catch (const std::system_error&) {
                // The machine gives no more threads: the search goes on with those it has.
                break;
            }
        }
    }
    HelperThreads(const HelperThreads&) = delete;
    HelperThreads& operator=(const HelperThreads&) = delete;
    ~HelperThreads() {
        stop_.store(true, std::memory_order_relaxed);
        for (std::thread& thread : threads_) thread.join();
    }

private:
    std::atomic<bool>& stop_;
    std::vector<std::thread> threads_;
};

SearchResult parallel_search(const Position& root, const std::vector<std::uint64_t>& game_history,
                             const SearchOptions& options, const std::atomic<bool>& stop, const InfoSink& info,
                             SearchTables& tables) {
    // The helpers only fill the table: no clock, no node limit, one line of
    // play, nothing written; the main thread stops them when it is done.
    SearchOptions helper_options = options;
    helper_options.timed = false;
    helper_options.pondering = nullptr;
    helper_options.max_nodes = 0;
    helper_options.multi_pv = 1;
    helper_options.progress_lines = false;
    const InfoSink silent;
    std::atomic<bool> helpers_stop{false};
    Searcher main(root, game_history, options, stop, info, tables.table(), tables.history());
    std::vector<std::unique_ptr<Searcher>> helpers;
    for (int i = 1; i < options.threads; ++i) {
        helpers.push_back(std::make_unique<Searcher>(root, game_history, helper_options, helpers_stop, silent,
                                                     tables.table(), tables.helper_history(std::size_t(i - 1))));
        // Every other helper runs a ply ahead, so that the threads spread over two depths.
        helpers.back()->set_first_depth(1 + i % 2);
        main.add_helper(*helpers.back());
    }
    SearchResult result;
    {
        const HelperThreads threads(helpers, helpers_stop);
        result = main.run();
    }
    result.nodes = main.total_nodes();
    return result;
}

}  // namespace

SearchResult search(const Position& root, const std::vector<std::uint64_t>& game_history, const SearchOptions& options,
                    const std::atomic<bool>& stop, const InfoSink& info, SearchTables& tables) {
    // The endgame table is filled before the first search needs it.
    kpk_prepare();
    if (options.elo && strength_at_elo(*options.elo).noise > 0) {
        SearchTables weak(WEAK_TT_MEGABYTES);
        return Searcher(root, game_history, options, stop, info, weak.table(), weak.history()).run();
    }
    tables.table().new_search();
    if (options.threads > 1) {
        return parallel_search(root, game_history, options, stop, info, tables);
    }
    return Searcher(root, game_history, options, stop, info, tables.table(), tables.history()).run();
}

Move search_best_move(const Position& root, const std::vector<std::uint64_t>& game_history, const SearchLimits& limits,
                      const std::atomic<bool>& stop, const InfoSink& info, SearchTables& tables) {
    SearchOptions options;
    options.elo = limits.elo ? limits.elo : knowledge_elo(limits.knowledge);
    options.budget = time_budget(limits.max_seconds);
    return search(root, game_history, options, stop, info, tables).best;
}

}  // namespace tornval::chess
