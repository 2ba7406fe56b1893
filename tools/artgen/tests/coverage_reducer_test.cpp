#include "coverage_reducer.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

constexpr int FACTOR = 8;

// One output pixel whose first covered samples have the given colours; the rest stay uncovered.
QImage samples(const std::vector<QRgb>& covered) {
    QImage image(FACTOR, FACTOR, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (std::size_t i = 0; i < covered.size(); ++i)
        image.setPixel(static_cast<int>(i % FACTOR), static_cast<int>(i / FACTOR), covered[i]);
    return image;
}

TEST(ReduceCoverage, PixelsUnderHalfCoveredBecomeTransparentWhite) {
    struct Case {
        int covered;
        bool opaque;
    };
    for (const Case c : {Case{0, false}, Case{1, false}, Case{31, false}, Case{32, true}, Case{64, true}}) {
        const QImage out = reduce_coverage(samples(std::vector<QRgb>(c.covered, qRgb(0, 0, 0))), FACTOR);
        ASSERT_EQ(out.size(), QSize(1, 1));
        EXPECT_EQ(out.pixel(0, 0) != TRANSPARENT_WHITE, c.opaque) << c.covered << " samples covered";
    }
}

TEST(ReduceCoverage, EdgePixelTakesTheFigureColourNotABlendWithWhite) {
    std::vector<QRgb> covered(40, qRgb(0, 0, 0));
    const QImage out = reduce_coverage(samples(covered), FACTOR);
    EXPECT_EQ(out.pixel(0, 0), qRgb(0, 0, 0));

    std::vector<QRgb> mixed(48, qRgb(237, 237, 237));
    std::fill(mixed.begin(), mixed.begin() + 24, qRgb(0, 0, 0));
    EXPECT_EQ(reduce_coverage(samples(mixed), FACTOR).pixel(0, 0), qRgb(119, 119, 119));
}

TEST(ReduceCoverage, CoveredPureWhiteIsNudgedSoItStaysOpaque) {
    const QImage out = reduce_coverage(samples(std::vector<QRgb>(64, qRgb(255, 255, 255))), FACTOR);
    EXPECT_NE(out.pixel(0, 0), TRANSPARENT_WHITE);
}

}  // namespace
