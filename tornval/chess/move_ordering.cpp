#include "chess/move_ordering.h"

#include <algorithm>
#include <utility>

#include "chess/evaluate.h"

namespace tornval::chess {

namespace {

constexpr int HASH_MOVE_SCORE = 1 << 30;
constexpr int GOOD_CAPTURE_SCORE = 1 << 28;
constexpr int KILLER_SCORE = 1 << 27;
constexpr int BAD_CAPTURE_SCORE = -(1 << 28);
constexpr int HISTORY_LIMIT = 1 << 20;
constexpr int UNDERPROMOTION_SCORE = -(1 << 29);

}  // namespace

void OrderingHistory::clear() { *this = OrderingHistory{}; }

void OrderingHistory::add_killer(int ply, Move move) {
    auto& slots = killers_[std::size_t(std::min(ply, MAX_PLY))];
    if (slots[0] != move) {
        slots[1] = slots[0];
        slots[0] = move;
    }
}

bool OrderingHistory::is_killer(int ply, Move move) const {
    const auto& slots = killers_[std::size_t(std::min(ply, MAX_PLY))];
    return slots[0] == move || slots[1] == move;
}

void OrderingHistory::update_history(Colour side, Move move, int bonus) {
    int& entry = history_[side][move.from()][move.to()];
    // Pulls the entry towards the limit, so scores stay bounded and recent results weigh more.
    entry += bonus - entry * std::abs(bonus) / HISTORY_LIMIT;
}

int OrderingHistory::history(Colour side, Move move) const { return history_[side][move.from()][move.to()]; }

int mvv_lva(const Position& pos, Move move) {
    const PieceType victim = move.is_en_passant() ? PAWN : type_of(pos.piece_on(move.to()));
    const PieceType attacker = type_of(pos.piece_on(move.from()));
    const int victim_value = victim == NO_PIECE_TYPE ? 0 : piece_value(victim);
    return victim_value * 8 - int(attacker);
}

MoveOrderer::MoveOrderer(const Position& pos, const MoveList& moves, Move hash_move, const OrderingHistory& history,
                         int ply)
    : moves_(moves) {
    const Colour side = pos.side_to_move();
    for (int i = 0; i < moves_.size(); ++i) {
        const Move move = moves_[i];
        int score = 0;
        if (move == hash_move) {
            score = HASH_MOVE_SCORE;
        } else if (move.is_promotion() && move.promotion_type() != QUEEN) {
            score = UNDERPROMOTION_SCORE;
        } else if (move.is_capture() || move.is_promotion()) {
            const int order = mvv_lva(pos, move) + (move.is_promotion() ? piece_value(QUEEN) : 0);
            score = (pos.see_ge(move, 0) ? GOOD_CAPTURE_SCORE : BAD_CAPTURE_SCORE) + order;
        } else if (history.is_killer(ply, move)) {
            score = KILLER_SCORE;
        } else {
            score = history.history(side, move);
        }
        scores_[std::size_t(i)] = score;
    }
}

Move MoveOrderer::next() {
    if (given_ >= moves_.size()) {
        return NULL_MOVE;
    }
    int best = given_;
    for (int i = given_ + 1; i < moves_.size(); ++i) {
        if (scores_[std::size_t(i)] > scores_[std::size_t(best)]) {
            best = i;
        }
    }
    std::swap(moves_[given_], moves_[best]);
    std::swap(scores_[std::size_t(given_)], scores_[std::size_t(best)]);
    return moves_[given_++];
}

}  // namespace tornval::chess
