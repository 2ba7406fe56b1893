#include "match_statistics.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace match {

namespace {

constexpr double Z_95 = 1.959964;

// The mean and variance of a distribution given as counts of values.
template <typename Count, std::size_t N>
std::pair<double, double> mean_and_variance(const std::array<Count, N>& counts, const std::array<double, N>& values) {
    double total = 0;
    double sum = 0;
    for (std::size_t i = 0; i < N; ++i) {
        total += counts[i];
        sum += counts[i] * values[i];
    }
    const double mean = sum / total;
    double variance = 0;
    for (std::size_t i = 0; i < N; ++i) {
        variance += counts[i] * (values[i] - mean) * (values[i] - mean);
    }
    return {mean, variance / total};
}

constexpr std::array<double, 5> PAIR_SCORES{0.0, 0.25, 0.5, 0.75, 1.0};
constexpr std::array<double, 3> GAME_SCORES{0.0, 0.5, 1.0};

// Half a pair counted in every outcome before the test: without it, pairs
// that all end alike (an engine that wins every game) have no spread, and
// the test could never decide.
constexpr double PAIR_PRIOR = 0.5;

}  // namespace

double score_of_elo(double elo) { return 1.0 / (1.0 + std::pow(10.0, -elo / 400.0)); }

double elo_of_score(double score) {
    if (score <= 0) {
        return -std::numeric_limits<double>::infinity();
    }
    if (score >= 1) {
        return std::numeric_limits<double>::infinity();
    }
    return -400.0 * std::log10(1.0 / score - 1.0);
}

double Sprt::lower_bound() const { return std::log(beta / (1 - alpha)); }

double Sprt::upper_bound() const { return std::log((1 - beta) / alpha); }

Sprt::Decision Sprt::decide(double llr) const {
    if (llr >= upper_bound()) {
        return Decision::ACCEPT_H1;
    }
    if (llr <= lower_bound()) {
        return Decision::ACCEPT_H0;
    }
    return Decision::CONTINUE;
}

void MatchStatistics::add(int pair, double score) {
    if (score > 0.75) {
        ++wins_;
    } else if (score > 0.25) {
        ++draws_;
    } else {
        ++losses_;
    }
    const auto open = open_pairs_.find(pair);
    if (open == open_pairs_.end()) {
        open_pairs_.emplace(pair, score);
        return;
    }
    const int halves = static_cast<int>(std::lround(2 * (open->second + score)));
    ++pentanomial_[static_cast<std::size_t>(halves)];
    open_pairs_.erase(open);
}

EloEstimate MatchStatistics::elo() const {
    const int games_played = games();
    if (games_played == 0) {
        return {0, std::numeric_limits<double>::infinity()};
    }
    const double score = points() / games_played;
    int pairs = 0;
    for (const int count : pentanomial_) {
        pairs += count;
    }
    double standard_error = 0;
    if (pairs >= 2) {
        const auto [mean, variance] = mean_and_variance(pentanomial_, PAIR_SCORES);
        standard_error = std::sqrt(variance / pairs);
    } else {
        const auto [mean, variance] = mean_and_variance(std::array<int, 3>{losses_, draws_, wins_}, GAME_SCORES);
        standard_error = std::sqrt(variance / games_played);
    }
    const double low = elo_of_score(score - Z_95 * standard_error);
    const double high = elo_of_score(score + Z_95 * standard_error);
    return {elo_of_score(score), (high - low) / 2};
}

double MatchStatistics::llr(const Sprt& test) const {
    int pairs = 0;
    for (const int count : pentanomial_) {
        pairs += count;
    }
    if (pairs < 2) {
        return 0;
    }
    std::array<double, 5> counts{};
    for (std::size_t i = 0; i < counts.size(); ++i) {
        counts[i] = pentanomial_[i] + PAIR_PRIOR;
    }
    const auto [mean, variance] = mean_and_variance(counts, PAIR_SCORES);
    const double s0 = score_of_elo(test.elo0);
    const double s1 = score_of_elo(test.elo1);
    return pairs * (s1 - s0) * (2 * mean - s0 - s1) / (2 * variance);
}

std::string elo_text(const EloEstimate& estimate) {
    const auto number = [](double value, bool sign) {
        if (std::isinf(value) || std::isnan(value)) {
            return std::string(value < 0 ? "-inf" : sign ? "+inf" : "inf");
        }
        char text[32];
        // Rounded to zero, a value reads as 0.0 without a minus sign.
        std::snprintf(text, sizeof text, sign ? "%+.1f" : "%.1f", std::abs(value) < 0.05 ? 0.0 : value);
        return std::string(text);
    };
    return number(estimate.elo, true) + " ± " + number(estimate.error, false);
}

}  // namespace match
