#include "artwork_set.h"
#include "bmp_writer.h"
#include "emblem_art.h"
#include "jpeg_writer.h"
#include "title_scene.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The title takes a while to render, so the whole set is generated once.
class ArtworkSet : public testing::Test {
protected:
    static void SetUpTestSuite() { files_ = new std::vector<ArtworkFile>(generate_artwork()); }
    static void TearDownTestSuite() {
        delete files_;
        files_ = nullptr;
    }
    static const std::vector<ArtworkFile>& files() { return *files_; }

private:
    static inline std::vector<ArtworkFile>* files_ = nullptr;
};

TEST_F(ArtworkSet, EveryResourceNamedByTheBoardIsProduced) {
    const QStringList expected{"chess_white_pawn.bmp",
                               "chess_white_knight.bmp",
                               "chess_white_bishop.bmp",
                               "chess_white_rook.bmp",
                               "chess_white_queen.bmp",
                               "chess_white_king.bmp",
                               "chess_black_pawn.bmp",
                               "chess_black_knight.bmp",
                               "chess_black_bishop.bmp",
                               "chess_black_rook.bmp",
                               "chess_black_queen.bmp",
                               "chess_black_king.bmp",
                               "checkers_white_man.bmp",
                               "checkers_white_king.bmp",
                               "checkers_black_man.bmp",
                               "checkers_black_king.bmp",
                               "square_light.bmp",
                               "square_dark.bmp",
                               "marker.bmp",
                               "title.bmp",
                               "emblem.jpg",
                               "marlivant_icon_16.png",
                               "marlivant_icon_22.png",
                               "marlivant_icon_24.png",
                               "marlivant_icon_32.png",
                               "marlivant_icon_48.png",
                               "marlivant_icon_64.png",
                               "marlivant_icon_128.png",
                               "marlivant_icon_256.png"};
    QStringList produced;
    for (const ArtworkFile& file : files()) produced << file.name;
    EXPECT_EQ(QSet<QString>(produced.begin(), produced.end()), QSet<QString>(expected.begin(), expected.end()));
    EXPECT_EQ(produced.size(), expected.size());
}

TEST_F(ArtworkSet, WrittenFilesReadBackWithTheirSizeAndDepth) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList problems = write_artwork(dir.path(), files());
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
    const QImage title(QDir(dir.path()).filePath("title.bmp"));
    EXPECT_EQ(title.size(), QSize(TITLE_WIDTH, TITLE_HEIGHT));
    const QImage emblem(QDir(dir.path()).filePath("emblem.jpg"));
    EXPECT_EQ(emblem.size(), QSize(89, 118));
}

TEST_F(ArtworkSet, SecondRunGivesTheSameBytes) {
    const std::vector<ArtworkFile> again = generate_artwork();
    ASSERT_EQ(again.size(), files().size());
    for (std::size_t i = 0; i < again.size(); ++i)
        EXPECT_TRUE(again[i].bytes == files()[i].bytes) << again[i].name.toStdString();
}

TEST_F(ArtworkSet, TitleUsesItsPaletteRichlyAndLooksLikeAPhotograph) {
    const auto title =
        std::find_if(files().begin(), files().end(), [](const auto& f) { return f.name == "title.bmp"; });
    ASSERT_NE(title, files().end());
    QImage image;
    ASSERT_TRUE(image.loadFromData(
        QByteArray(reinterpret_cast<const char*>(title->bytes.data()), static_cast<qsizetype>(title->bytes.size()))));
    EXPECT_GT(image.colorCount(), 200);
    // No large flat areas: a photograph varies almost everywhere.
    QSet<QRgb> distinct;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) distinct.insert(image.pixel(x, y));
    EXPECT_GT(distinct.size(), 150);
}

TEST(VerifyArtworkFile, ReportsWrongSizeDepthAndUnreadableFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    IndexedImage picture;
    picture.width = 40;
    picture.height = 40;
    picture.palette = {qRgb(255, 255, 255), qRgb(0, 0, 0)};
    picture.indices.assign(1600, 1);
    const QString path = dir.filePath("piece.bmp");
    ASSERT_TRUE(write_file(path, encode_indexed_bmp(picture, 8)));
    const QString garbage = dir.filePath("garbage.bmp");
    ASSERT_TRUE(write_file(garbage, {'B', 'M', 0, 1, 2}));

    EXPECT_TRUE(verify_artwork_file(path, {"piece.bmp", 40, 40, 8, {}}).isEmpty());
    EXPECT_TRUE(verify_artwork_file(path, {"piece.bmp", 40, 39, 8, {}}).contains("expected 40 x 39"));
    EXPECT_TRUE(verify_artwork_file(path, {"piece.bmp", 40, 40, 4, {}}).contains("expected 4"));
    EXPECT_TRUE(verify_artwork_file(garbage, {"garbage.bmp", 40, 40, 8, {}}).contains("not readable"));
    EXPECT_TRUE(verify_artwork_file(dir.filePath("absent.bmp"), {"absent.bmp", 40, 40, 8, {}}).contains("cannot"));
    EXPECT_TRUE(verify_artwork_file(path, {"piece.bmp", 40, 40, PNG_WITH_ALPHA, {}}).contains("not a PNG"));
}

TEST(Jpeg, EmblemRoundTripsInColourAtItsSize) {
    const QImage emblem = render_emblem();
    ASSERT_EQ(emblem.size(), QSize(EMBLEM_WIDTH, EMBLEM_HEIGHT));
    const std::vector<std::uint8_t> bytes = encode_jpeg(emblem, 90);
    ASSERT_FALSE(bytes.empty());
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())), "JPG"));
    EXPECT_EQ(decoded.size(), emblem.size());
    EXPECT_FALSE(decoded.isGrayscale());
    long error = 0;
    for (int y = 0; y < emblem.height(); ++y)
        for (int x = 0; x < emblem.width(); ++x)
            error += std::abs(qGreen(decoded.pixel(x, y)) - qGreen(emblem.pixel(x, y)));
    EXPECT_LT(static_cast<double>(error) / (emblem.width() * emblem.height()), 6.0);
}

TEST(Jpeg, RefusesNullPicturesAndQualitiesOutOfRange) {
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(qRgb(10, 200, 30));
    EXPECT_TRUE(encode_jpeg(QImage(), 90).empty());
    EXPECT_TRUE(encode_jpeg(small, 0).empty());
    EXPECT_TRUE(encode_jpeg(small, 101).empty());
    EXPECT_FALSE(encode_jpeg(small, 100).empty());
}

}  // namespace
