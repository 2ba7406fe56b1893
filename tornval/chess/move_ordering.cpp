#include "chess/move_ordering.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "chess/evaluate.h"

namespace tornval::chess {

void apply_history_bonus(std::int16_t& entry, int bonus) {
    bonus = std::clamp(bonus, -HISTORY_MAX, HISTORY_MAX);
    entry = std::int16_t(entry + bonus - entry * std::abs(bonus) / HISTORY_MAX);
}

void OrderingHistory::clear() { *this = OrderingHistory{}; }

void OrderingHistory::clear_killers() { killers_ = {}; }

void OrderingHistory::add_killer(int ply, Move move) {
    auto& slots = killers_[std::size_t(std::min(ply, MAX_PLY + 1))];
    if (slots[0] != move) {
        slots[1] = slots[0];
        slots[0] = move;
    }
}

bool OrderingHistory::is_killer(int ply, Move move) const {
    const auto& slots = killers_[std::size_t(std::min(ply, MAX_PLY + 1))];
    return slots[0] == move || slots[1] == move;
}

void OrderingHistory::update_quiet(Colour side, Move move, int bonus) {
    apply_history_bonus(butterfly_[side][move.from()][move.to()], bonus);
}

void OrderingHistory::update_capture(Piece piece, Square to, PieceType captured, int bonus) {
    apply_history_bonus(captures_[piece][to][captured], bonus);
}

int quiet_history(const Position& pos, Move move, const OrderingHistory& history, const OrderingContext& context) {
    const Piece piece = pos.piece_on(move.from());
    int score = history.quiet(pos.side_to_move(), move);
    if (context.previous != nullptr) score += (*context.previous)[piece][move.to()];
    if (context.before_previous != nullptr) score += (*context.before_previous)[piece][move.to()];
    return score;
}

int mvv_lva(const Position& pos, Move move) {
    const PieceType victim = move.is_en_passant() ? PAWN : type_of(pos.piece_on(move.to()));
    const PieceType attacker = type_of(pos.piece_on(move.from()));
    const int victim_value = victim == NO_PIECE_TYPE ? 0 : piece_value(victim);
    return victim_value * 8 - int(attacker);
}

MoveOrderer::MoveOrderer(const Position& pos, const MoveList& moves, const OrderingHistory& history,
                         const OrderingContext& context)
    : pos_(pos) {
    for (int i = 0; i < moves.size(); ++i) {
        const Move move = moves[i];
        int score = 0;
        if (move == context.hash_move) {
            score = HASH_MOVE_SCORE;
        } else if (move.is_promotion() && move.promotion_type() != QUEEN) {
            score = UNDERPROMOTION_SCORE;
        } else if (move.is_capture() || move.is_promotion()) {
            const PieceType victim = move.is_en_passant() ? PAWN : type_of(pos.piece_on(move.to()));
            // The victim's value decides; the capture history breaks ties and
            // lifts captures that worked before over slightly richer ones.
            int order = (victim == NO_PIECE_TYPE ? 0 : piece_value(victim) * 16) +
                        (move.is_promotion() ? piece_value(QUEEN) * 16 : 0);
            if (victim != NO_PIECE_TYPE) order += history.capture(pos.piece_on(move.from()), move.to(), victim) / 8;
            score = (pos.see_ge(move, 0) ? GOOD_CAPTURE_SCORE : BAD_CAPTURE_SCORE) + order;
        } else if (history.is_killer(context.ply, move)) {
            score = KILLER_SCORE + (history.killer(context.ply, 0) == move ? 1 : 0);
        } else if (move == context.counter) {
            score = COUNTER_SCORE;
        } else {
            score = quiet_history(pos, move, history, context);
        }
        moves_.push(move);
        scores_[std::size_t(i)] = score;
    }
}

Move MoveOrderer::next() {
    while (given_ < moves_.size()) {
        if (!sorted_) {
            int best = given_;
            for (int i = given_ + 1; i < moves_.size(); ++i) {
                if (scores_[std::size_t(i)] > scores_[std::size_t(best)]) {
                    best = i;
                }
            }
            if (scores_[std::size_t(best)] >= COUNTER_SCORE) {
                std::swap(moves_[given_], moves_[best]);
                std::swap(scores_[std::size_t(given_)], scores_[std::size_t(best)]);
            } else {
                // Only quiet moves by history and losing moves are left: a
                // node that gets this far usually tries many of them.
                sort_rest();
            }
        }
        const Move move = moves_[given_++];
        if (skip_quiets_ && !move.is_capture() && !move.is_promotion()) {
            continue;
        }
        return move;
    }
    return NULL_MOVE;
}

bool MoveOrderer::last_loses_material() const {
    const Move move = moves_[given_ - 1];
    if (!move.is_capture() && !move.is_promotion()) return false;
    const int score = last_score();
    if (score == HASH_MOVE_SCORE || score == UNDERPROMOTION_SCORE) return !pos_.see_ge(move, 0);
    return score < BAD_CAPTURE_SCORE / 2;
}

void MoveOrderer::sort_rest() {
    // Insertion sort, best first: stable, and quick on the few dozen moves
    // of a position.
    for (int i = given_ + 1; i < moves_.size(); ++i) {
        const Move move = moves_[i];
        const int score = scores_[std::size_t(i)];
        int j = i;
        for (; j > given_ && scores_[std::size_t(j - 1)] < score; --j) {
            moves_[j] = moves_[j - 1];
            scores_[std::size_t(j)] = scores_[std::size_t(j - 1)];
        }
        moves_[j] = move;
        scores_[std::size_t(j)] = score;
    }
    sorted_ = true;
}

}  // namespace tornval::chess
