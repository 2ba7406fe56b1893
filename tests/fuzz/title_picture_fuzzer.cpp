// Any bytes as the bitmap beside the engine: the title picture is a readable
// bitmap or the built-in one. Any bytes as a built-in picture: keying out
// its bottom-left colour clears exactly the pixels of that colour.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

#include "board/artwork.h"
#include "fuzz_require.h"

namespace {

// Pictures up to this size are checked pixel by pixel, so runs stay fast.
constexpr qint64 CHECKED_PIXELS = 1 << 16;

void check_transparent_key(const QImage& picture) {
    const QImage keyed = with_transparent_key(picture);
    if (picture.isNull()) {
        FUZZ_REQUIRE(keyed.isNull());
        return;
    }
    FUZZ_REQUIRE(keyed.size() == picture.size() && keyed.format() == QImage::Format_ARGB32);
    if (qint64(picture.width()) * picture.height() > CHECKED_PIXELS) return;
    const QImage original = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = original.pixel(0, original.height() - 1) & 0x00FFFFFF;
    FUZZ_REQUIRE(keyed.pixel(0, keyed.height() - 1) == 0);
    for (int y = 0; y < original.height(); ++y) {
        for (int x = 0; x < original.width(); ++x) {
            const QRgb before = original.pixel(x, y);
            FUZZ_REQUIRE(keyed.pixel(x, y) == ((before & 0x00FFFFFF) == key ? 0 : before));
        }
    }
}

}  // namespace

// Headers that claim huge pictures make Qt allocate and fill them; a lower
// cap than Qt's 256 MB keeps runs fast and reads the same way. Qt's warnings
// about damaged pictures would only flood the log.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QImageReader::setAllocationLimit(4);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir directory;
    static const QString engine = directory.filePath(QStringLiteral("engine"));
    static const QImage built_in = [] {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        return picture;
    }();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    QFile file(title_bitmap_path(engine));
    FUZZ_REQUIRE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
    file.close();
    const QImage title = choose_title_picture(engine, built_in);
    FUZZ_REQUIRE(!title.isNull());
    FUZZ_REQUIRE(title.cacheKey() == built_in.cacheKey() || title.format() == QImage::Format_RGB32);

    check_transparent_key(QImage::fromData(bytes, "BMP"));
    return 0;
}
