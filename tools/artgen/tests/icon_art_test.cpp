#include "icon_art.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

bool is_ivory(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) > 190 && qBlue(pixel) > 150; }
bool is_green_ground(QRgb pixel) { return qGreen(pixel) > qRed(pixel) + 15 && qGreen(pixel) > qBlue(pixel); }

TEST(Icon, EverySizeIsARoundedOpaqueTileWithTheIvoryKnightOnGreen) {
    for (const int size : ICON_SIZES) {
        const QImage icon = render_icon(size);
        ASSERT_EQ(icon.size(), QSize(size, size)) << size;
        ASSERT_TRUE(icon.hasAlphaChannel()) << size;
        for (const QPoint corner : {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)})
            EXPECT_LT(qAlpha(icon.pixel(corner)), 128) << size << ": the tile's corners are round";
        int ivory = 0;
        int opaque = 0;
        for (int y = size / 4; y < size * 3 / 4; ++y)
            for (int x = size / 4; x < size * 3 / 4; ++x) {
                const QRgb pixel = icon.pixel(x, y);
                opaque += qAlpha(pixel) == 255;
                ivory += is_ivory(pixel);
            }
        int green = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) green += is_green_ground(icon.pixel(x, y));
        const int middle = (size / 2) * (size / 2);
        EXPECT_EQ(opaque, middle) << size << ": the middle half is opaque";
        EXPECT_GT(ivory, middle / 6) << size << ": the knight fills a good part of the middle";
        EXPECT_GT(green, size * size / 6) << size << ": the green ground shows around it";
    }
}

TEST(Icon, LargeSizesShowTheBoardAndTheDiscAlongTheBottom) {
    const QImage small = render_icon(ICON_SIMPLE_UP_TO);
    const QImage large = render_icon(128);
    // The disc's bright green face stands in the lower left quarter.
    auto disc_pixels = [](const QImage& icon) {
        int count = 0;
        for (int y = icon.height() / 2; y < icon.height(); ++y)
            for (int x = 0; x < icon.width() / 2; ++x) {
                const QRgb pixel = icon.pixel(x, y);
                count += qGreen(pixel) > 110 && qRed(pixel) < 90 && qBlue(pixel) < 90;
            }
        return count;
    };
    EXPECT_GT(disc_pixels(large), 100);
    EXPECT_EQ(disc_pixels(small), 0);
}

}  // namespace
