#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "texel_tuning.h"

namespace tuner {
namespace {

// Positions whose evaluation is one weight times a feature: small enough to
// know where the best weight lies.
class OneFeature : public LabelledPositions {
public:
    explicit OneFeature(std::vector<std::pair<double, double>> feature_and_result)
        : positions_(std::move(feature_and_result)) {}

    [[nodiscard]] std::size_t size() const override { return positions_.size(); }
    [[nodiscard]] double result(std::size_t i) const override { return positions_[i].second; }
    [[nodiscard]] double evaluate(std::size_t i, const Weights& weights) const override {
        return weights[0] * positions_[i].first;
    }
    void add_slope(std::size_t i, double factor, Weights& gradient) const override {
        gradient[0] += factor * positions_[i].first;
    }

private:
    std::vector<std::pair<double, double>> positions_;
};

// The fitted positions say the feature always wins; the held-back ones say
// it wins only three times in four, so the weight that fits them best is
// finite while the fit itself wants it ever larger.
const OneFeature FITTED({{1, 1}, {2, 1}, {-1, 0}, {-2, 0}});
const OneFeature HELD_BACK({{1, 1}, {1, 1}, {1, 1}, {1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 1}});

TEST(TexelDescent, WithoutHeldBackPositionsItRunsEveryEpoch) {
    Weights weights{0.0};
    const int kept = descend(FITTED, weights, 1.0, {.epochs = 300, .learning_rate = 0.05}, nullptr);
    EXPECT_EQ(kept, 300);
    EXPECT_GT(weights[0], 2 * std::log(3.0)) << "the fit alone takes the weight past what the held-back positions want";
}

TEST(TexelDescent, StopsWhenTheHeldBackLossNoLongerFallsAndKeepsItsBestWeights) {
    Weights weights{0.0};
    std::vector<DescentProgress> reports;
    const int kept = descend(FITTED, weights, 1.0,
                             {.epochs = 100000, .learning_rate = 0.003, .held_back = &HELD_BACK, .patience = 3},
                             [&](const DescentProgress& progress) { reports.push_back(progress); });
    ASSERT_FALSE(reports.empty());
    EXPECT_LT(reports.back().epoch, 100000) << "stopped early";
    EXPECT_EQ(reports.back().epoch, kept + 3 * 10) << "three measurements, ten epochs apart, without a gain";
    double least = loss(HELD_BACK, Weights{0.0}, 1.0);
    for (const DescentProgress& progress : reports) {
        if (!std::isnan(progress.held_back_loss)) least = std::min(least, progress.held_back_loss);
    }
    EXPECT_LE(loss(HELD_BACK, weights, 1.0), least) << "no reported weights predicted the held-back positions better";
    // The best weight for the held-back positions is ln 3, where 1 / (1 + e^-w) is three in four.
    EXPECT_NEAR(weights[0], std::log(3.0), 0.3);
}

}  // namespace
}  // namespace tuner
