#include "palette_quantizer.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

TEST(MedianCut, FixedColoursLeadAndFewColoursAreKeptExactly) {
    QImage image(4, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(10, 20, 30));
    image.setPixel(1, 0, qRgb(200, 100, 0));
    image.setPixel(2, 0, qRgb(10, 20, 30));
    image.setPixel(3, 0, qRgb(0, 255, 255));
    const std::vector<QRgb> palette = median_cut_palette(image, 16, {qRgb(255, 255, 255), qRgb(0, 255, 255)});
    ASSERT_EQ(palette.size(), 4u);
    EXPECT_EQ(palette[0], qRgb(255, 255, 255));
    EXPECT_EQ(palette[1], qRgb(0, 255, 255));
    const IndexedImage mapped = map_to_palette(image, palette, false);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(mapped.pixel(x, 0), image.pixel(x, 0) | 0xff000000u);
}

TEST(MedianCut, ManyColoursAreReducedToTheLimitAndStayClose) {
    QImage image(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) image.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
    const std::vector<QRgb> palette = median_cut_palette(image, 256, {});
    EXPECT_LE(palette.size(), 256u);
    EXPECT_GE(palette.size(), 200u);
    const IndexedImage mapped = map_to_palette(image, palette, false);
    long total_error = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const QRgb a = image.pixel(x, y);
            const QRgb b = mapped.pixel(x, y);
            total_error +=
                std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    EXPECT_LT(static_cast<double>(total_error) / (64 * 64 * 3), 6.0);
}

TEST(MapToPalette, ReservedWhiteIsGivenOnlyToPureWhite) {
    QImage image(3, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 255, 255));
    image.setPixel(1, 0, qRgb(254, 254, 254));
    image.setPixel(2, 0, qRgb(250, 255, 255));
    const std::vector<QRgb> palette{qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(200, 200, 200)};
    for (const bool dither : {false, true}) {
        const IndexedImage mapped = map_to_palette(image, palette, dither, {qRgb(255, 255, 255)});
        EXPECT_EQ(mapped.indices[0], 0) << "dither " << dither;
        EXPECT_EQ(mapped.indices[1], 2) << "dither " << dither;
        EXPECT_EQ(mapped.indices[2], 2) << "dither " << dither;
    }
}

TEST(MapToPalette, DitheringKeepsTheAverageOfAFlatTone) {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(qRgb(64, 64, 64));
    const std::vector<QRgb> palette{qRgb(0, 0, 0), qRgb(255, 255, 255)};
    const IndexedImage plain = map_to_palette(image, palette, false);
    const IndexedImage dithered = map_to_palette(image, palette, true);
    EXPECT_TRUE(std::all_of(plain.indices.begin(), plain.indices.end(), [](auto i) { return i == 0; }));
    const double white_share =
        static_cast<double>(std::count(dithered.indices.begin(), dithered.indices.end(), 1)) / dithered.indices.size();
    EXPECT_NEAR(white_share, 64.0 / 255.0, 0.03);
}

}  // namespace
