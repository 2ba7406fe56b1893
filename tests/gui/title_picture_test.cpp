#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

#include "board/artwork.h"

namespace {

TEST(TitlePicture, BitmapPathReplacesTheExtension) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"/opt/engines/engine.exe", "/opt/engines/engine.bmp"},
        {"/opt/engines/tornval", "/opt/engines/tornval.bmp"},
        {"/opt/v1.2/tornval", "/opt/v1.2/tornval.bmp"},
        {"nodir/noprog.exe", "nodir/noprog.bmp"},
    };
    for (const auto& [engine, bitmap] : cases) EXPECT_EQ(title_bitmap_path(engine), bitmap);
}

TEST(TitlePicture, EngineBitmapThenLogoThenBuiltIn) {
    QTemporaryDir directory;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(directory.path());
    QImage built_in(4, 4, QImage::Format_RGB32);
    built_in.fill(Qt::red);
    auto bitmap = [](QRgb colour, const QString& path) {
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(colour);
        EXPECT_TRUE(picture.save(path, "BMP"));
    };
    const QString engine = directory.filePath(QStringLiteral("engine.exe"));
    bitmap(qRgb(0, 255, 0), directory.filePath(QStringLiteral("engine.bmp")));
    bitmap(qRgb(0, 0, 255), directory.filePath(QStringLiteral("logo.bmp")));
    EXPECT_EQ(choose_title_picture(engine, built_in).pixel(0, 0), qRgb(0, 255, 0));
    QFile::remove(directory.filePath(QStringLiteral("engine.bmp")));
    EXPECT_EQ(choose_title_picture(engine, built_in).pixel(0, 0), qRgb(0, 0, 255));
    QFile::remove(directory.filePath(QStringLiteral("logo.bmp")));
    EXPECT_EQ(choose_title_picture(engine, built_in).pixel(0, 0), qRgb(255, 0, 0));
    // A file that exists but is no bitmap falls back to the built-in picture.
    std::ofstream(directory.filePath(QStringLiteral("engine.bmp")).toStdString()) << "BM not really a bitmap";
    EXPECT_EQ(choose_title_picture(engine, built_in).pixel(0, 0), qRgb(255, 0, 0));
    QDir::setCurrent(previous);
}

TEST(BuiltInArtwork, PicturesHaveTheirSizesAndTransparentSurround) {
    const Artwork art = Artwork::built_in();
    for (const QImage& piece : art.chess) {
        EXPECT_EQ(piece.size(), QSize(40, 40));
        EXPECT_EQ(qAlpha(piece.pixel(0, 39)), 0);
        int opaque = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) opaque += qAlpha(piece.pixel(x, y)) == 255 ? 1 : 0;
        EXPECT_GT(opaque, 200) << "the body stays opaque";
    }
    EXPECT_EQ(art.title.size(), QSize(295, 288));
    EXPECT_EQ(art.light_square.size(), QSize(40, 40));
    EXPECT_EQ(qAlpha(art.marker.pixel(20, 20)), 0);
    EXPECT_EQ(art.marker.pixel(2, 3), qRgb(0, 0, 255));
    // Chess pieces for chess; discs for pawns and kings otherwise.
    EXPECT_EQ(art.picture_for('P', true), &art.chess[0]);
    EXPECT_EQ(art.picture_for('P', false), &art.white_man);
    EXPECT_EQ(art.picture_for('k', false), &art.black_king);
    EXPECT_EQ(art.picture_for('N', false), &art.chess[1]);
    EXPECT_EQ(art.picture_for('9', true), nullptr);
    EXPECT_EQ(art.picture_for('/', true), nullptr);
}

}  // namespace
