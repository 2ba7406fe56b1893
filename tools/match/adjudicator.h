#pragma once

#include <array>
#include <optional>
#include <string>

namespace match {

// When the runner ends a game before the rules do. Every rule is off at 0.
struct AdjudicationRules {
    int max_plies = 0;       // a draw after this many plies ("ply cap")
    int draw_from_move = 0;  // draw: from this move on, both engines' scores
    int draw_moves = 0;      //   within draw_score for this many moves each
    int draw_score = 0;
    int resign_moves = 0;  // resign: one engine at or below -resign_score and the
    int resign_score = 0;  //   other at or above +resign_score for this many moves each
    // Not a rule: from this score on a side counts as winning, for the
    // report of how long won games took to convert.
    int winning_score = 400;
};

// The runner's verdict on a game it ends.
struct Verdict {
    std::string result;  // "1-0", "0-1" or "1/2-1/2", the first side first
    std::string reason;
};

// Follows the scores the engines report with their moves and says when a
// rule of AdjudicationRules ends the game. It also notes since when each
// side's own score has said it is winning, so that wins that take long to
// convert, and draws reached from a won position, are reported, not hidden.
class Adjudicator {
public:
    explicit Adjudicator(const AdjudicationRules& rules) : rules_(rules) {}

    // The mover's score (from its own view; nothing when it gave none) for
    // the move that made plies plies in all.
    void record(int mover, std::optional<int> score, int plies);
    // The verdict after plies plies, or nothing while the game goes on.
    [[nodiscard]] std::optional<Verdict> verdict(int plies) const;
    // The ply count at which side's unbroken run of winning scores began.
    [[nodiscard]] std::optional<int> winning_since(int side) const { return winning_since_[side]; }

private:
    AdjudicationRules rules_;
    std::array<int, 2> losing_run_{};
    std::array<int, 2> winning_run_{};
    std::array<int, 2> quiet_run_{};
    std::array<std::optional<int>, 2> winning_since_{};
};

}  // namespace match
