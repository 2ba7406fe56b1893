/*
 * Keeps, for each side, how many of its latest scores in a row were losing, winning or level, and
 * ends a game once both sides' runs are long enough. record must come after each move and before
 * verdict, which only reads the runs.
 */
#include "adjudicator.h"

#include <cstdlib>

namespace match {

void Adjudicator::record(int mover, std::optional<int> score, int plies) {
    // A move without a score breaks the mover's runs; the other side's are left alone.
    if (!score) {
        losing_run_[mover] = winning_run_[mover] = quiet_run_[mover] = 0;
        winning_since_[mover].reset();
        return;
    }
    const bool losing = rules_.resign_moves > 0 && *score <= -rules_.resign_score;
    const bool winning = rules_.resign_moves > 0 && *score >= rules_.resign_score;
    losing_run_[mover] = losing ? losing_run_[mover] + 1 : 0;
    winning_run_[mover] = winning ? winning_run_[mover] + 1 : 0;
    // Move n starts at ply 2n - 1: with draw_from_move 40, the first ply that counts is 79.
    const bool late_enough = plies > 2 * (rules_.draw_from_move - 1);
    quiet_run_[mover] = late_enough && std::abs(*score) <= rules_.draw_score ? quiet_run_[mover] + 1 : 0;
    if (*score >= rules_.winning_score) {
        if (!winning_since_[mover]) {
            // plies already includes this move, so the run began one ply earlier.
            winning_since_[mover] = plies - 1;
        }
    } else {
        winning_since_[mover].reset();
    }
}

std::optional<Verdict> Adjudicator::verdict(int plies) const {
    if (rules_.resign_moves > 0) {
        for (int loser = 0; loser < 2; ++loser) {
            if (losing_run_[loser] >= rules_.resign_moves && winning_run_[1 - loser] >= rules_.resign_moves) {
                return Verdict{loser == 0 ? "0-1" : "1-0", "adjudicated: both engines agree on the winner"};
            }
        }
    }
    if (rules_.draw_moves > 0 && quiet_run_[0] >= rules_.draw_moves && quiet_run_[1] >= rules_.draw_moves) {
        return Verdict{"1/2-1/2", "adjudicated: both engines see a level game"};
    }
    if (rules_.max_plies > 0 && plies >= rules_.max_plies) {
        return Verdict{"1/2-1/2", "ply cap of " + std::to_string(rules_.max_plies) + " reached"};
    }
    return std::nullopt;
}

}  // namespace match
