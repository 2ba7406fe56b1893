#include "bmp_writer.h"

#include <QByteArray>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

QImage decode(const std::vector<std::uint8_t>& bytes) {
    QImage image;
    image.loadFromData(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())),
                       "BMP");
    return image;
}

int header_field(const std::vector<std::uint8_t>& bytes, int offset, int size) {
    int value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[offset + i];
    return value;
}

// A picture whose every pixel differs from its neighbours, so that a swapped
// nibble, a lost padding byte or rows in the wrong order all show.
IndexedImage pattern(int width, int height, int colours) {
    IndexedImage image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < colours; ++i)
        image.palette.push_back(qRgb((i * 37) % 256, (i * 91 + 13) % 256, (i * 53 + 200) % 256));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.indices.push_back(static_cast<std::uint8_t>((x * 3 + y * 7) % colours));
    return image;
}

struct IndexedCase {
    int bits;
    int width;
    int height;
    int colours;
};

class IndexedBmp : public testing::TestWithParam<IndexedCase> {};

TEST_P(IndexedBmp, EveryPixelReadsBackWithItsColour) {
    const auto [bits, width, height, colours] = GetParam();
    const IndexedImage image = pattern(width, height, colours);
    const std::vector<std::uint8_t> bytes = encode_indexed_bmp(image, bits);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(header_field(bytes, 2, 4), static_cast<int>(bytes.size()));
    EXPECT_EQ(header_field(bytes, 28, 2), bits);
    const QImage decoded = decode(bytes);
    ASSERT_FALSE(decoded.isNull());
    ASSERT_EQ(decoded.size(), QSize(width, height));
    EXPECT_EQ(decoded.format(), QImage::Format_Indexed8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) ASSERT_EQ(decoded.pixel(x, y), image.pixel(x, y)) << "at " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(DepthsAndOddWidths, IndexedBmp,
                         testing::Values(IndexedCase{4, 1, 1, 2}, IndexedCase{4, 3, 2, 16}, IndexedCase{4, 7, 5, 9},
                                         IndexedCase{4, 40, 40, 16}, IndexedCase{8, 1, 3, 5}, IndexedCase{8, 5, 4, 256},
                                         IndexedCase{8, 295, 288, 256}),
                         [](const testing::TestParamInfo<IndexedCase>& info) {
                             const IndexedCase& c = info.param;
                             return "Bits" + std::to_string(c.bits) + "_" + std::to_string(c.width) + "x" +
                                    std::to_string(c.height) + "_Colours" + std::to_string(c.colours);
                         });

struct BadIndexed {
    const char* what;
    IndexedImage image;
    int bits;
};

TEST(IndexedBmpRefuses, PicturesItCannotStoreFaithfully) {
    IndexedImage too_many_colours = pattern(4, 4, 17);
    IndexedImage index_outside = pattern(4, 4, 4);
    index_outside.indices[5] = 4;
    IndexedImage short_pixels = pattern(4, 4, 4);
    short_pixels.indices.pop_back();
    IndexedImage empty = pattern(4, 4, 4);
    empty.width = 0;
    const BadIndexed cases[] = {
        {"17 colours at 4 bits", too_many_colours, 4},  {"an index beyond the palette", index_outside, 8},
        {"fewer indices than pixels", short_pixels, 8}, {"zero width", empty, 8},
        {"an unsupported depth", pattern(4, 4, 2), 1},
    };
    for (const BadIndexed& c : cases) EXPECT_TRUE(encode_indexed_bmp(c.image, c.bits).empty()) << c.what;
}

TEST(RgbBmp, OddWidthRoundTripsTopRowFirst) {
    QImage image(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) image.setPixel(x, y, qRgb(x * 50, y * 100, 255 - x * 10 - y));
    const std::vector<std::uint8_t> bytes = encode_rgb_bmp(image);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(header_field(bytes, 28, 2), 24);
    // Rows are padded to four bytes: 5 pixels take 15 bytes, stored as 16.
    EXPECT_EQ(bytes.size(), 14u + 40u + 3u * 16u);
    const QImage decoded = decode(bytes);
    ASSERT_EQ(decoded.size(), image.size());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(decoded.pixel(x, y), image.pixel(x, y)) << "at " << x << "," << y;
}

TEST(RgbBmp, NullPictureGivesNothing) { EXPECT_TRUE(encode_rgb_bmp(QImage()).empty()); }

TEST(WriteFile, UnwritablePlaceFailsAndExistingFileSurvivesEmptyData) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_FALSE(write_file(dir.filePath("missing/sub/dir/x.bmp"), {1, 2, 3}));
    const QString path = dir.filePath("kept.bmp");
    ASSERT_TRUE(write_file(path, {1, 2, 3}));
    EXPECT_FALSE(write_file(path, {}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\x01\x02\x03", 3));
}

}  // namespace
