#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>

namespace match {

// An Elo difference with the half-width of its 95% confidence interval.
struct EloEstimate {
    double elo = 0;
    double error = 0;  // infinite when the data cannot bound it
};

// The expected score of a player this many Elo above its opponent, and back.
[[nodiscard]] double score_of_elo(double elo);
[[nodiscard]] double elo_of_score(double score);

// A sequential probability ratio test of H0: the Elo difference is elo0,
// against H1: it is elo1, with error rates alpha and beta.
struct Sprt {
    double elo0 = 0;
    double elo1 = 5;
    double alpha = 0.05;
    double beta = 0.05;

    enum class Decision { CONTINUE, ACCEPT_H0, ACCEPT_H1 };
    [[nodiscard]] double lower_bound() const;
    [[nodiscard]] double upper_bound() const;
    [[nodiscard]] Decision decide(double llr) const;
};

// The results of a match from the first engine's view. Games are played in
// pairs, one opening with both colours, and a complete pair is one sample:
// the pentanomial model, which accounts for the opening's bias.
class MatchStatistics {
public:
    // A game's score for the first engine (1, 0.5 or 0) in pair pair.
    void add(int pair, double score);

    [[nodiscard]] int games() const { return wins_ + draws_ + losses_; }
    [[nodiscard]] int wins() const { return wins_; }
    [[nodiscard]] int draws() const { return draws_; }
    [[nodiscard]] int losses() const { return losses_; }
    // The first engine's points.
    [[nodiscard]] double points() const { return wins_ + 0.5 * draws_; }
    // Complete pairs by their total: 0, 0.5, 1, 1.5 and 2 points.
    [[nodiscard]] const std::array<int, 5>& pentanomial() const { return pentanomial_; }
    // The Elo difference of all games, its error from the pairs when
    // there are at least two, else from the single games.
    [[nodiscard]] EloEstimate elo() const;
    // The log-likelihood ratio of test's H1 over H0 from the complete pairs
    // (normal approximation); 0 while there is too little to tell.
    [[nodiscard]] double llr(const Sprt& test) const;

private:
    int wins_ = 0;
    int draws_ = 0;
    int losses_ = 0;
    std::array<int, 5> pentanomial_{};
    std::map<int, double> open_pairs_;
};

// "+35.2 ± 20.1", with "inf" where a bound is infinite.
[[nodiscard]] std::string elo_text(const EloEstimate& estimate);

}  // namespace match
