#include "board/artwork.h"

#include "common/paths.h"
#include "windows/built_in_resources.h"

#include <QFileInfo>
#include <QImageReader>

namespace {

QImage load_resource(const QString& name, bool transparent) {
    QImage picture(QStringLiteral(":/") + name, "BMP");
    if (picture.isNull()) {
        // Only a broken build lacks a picture; draw nothing rather than fail.
        picture = QImage(40, 40, QImage::Format_RGB32);
        picture.fill(Qt::white);
    }
    return transparent ? with_transparent_key(picture) : picture.convertToFormat(QImage::Format_RGB32);
}

QImage load_bitmap_file(const QString& path) {
    QImageReader reader(path, "BMP");
    reader.setDecideFormatFromContent(false);
    QImage picture;
    if (!reader.read(&picture)) return {};
    return picture.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

QImage with_transparent_key(const QImage& picture) {
    if (picture.isNull()) return picture;
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = result.pixel(0, result.height() - 1) & RGB_MASK;
    for (int y = 0; y < result.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            if ((row[x] & RGB_MASK) == key) row[x] = 0;
    }
    return result;
}

Artwork Artwork::built_in(Title title) {
    load_built_in_resources();
    Artwork art;
    static const char* const NAMES[12] = {"white_pawn",   "white_knight", "white_bishop", "white_rook",
                                          "white_queen",  "white_king",   "black_pawn",   "black_knight",
                                          "black_bishop", "black_rook",   "black_queen",  "black_king"};
    for (int i = 0; i < 12; ++i)
        art.chess[i] = load_resource(QStringLiteral("chess_%1.bmp").arg(QLatin1String(NAMES[i])), true);
    art.white_man = load_resource(QStringLiteral("checkers_white_man.bmp"), true);
    art.white_king = load_resource(QStringLiteral("checkers_white_king.bmp"), true);
    art.black_man = load_resource(QStringLiteral("checkers_black_man.bmp"), true);
    art.black_king = load_resource(QStringLiteral("checkers_black_king.bmp"), true);
    art.light_square = load_resource(QStringLiteral("square_light.bmp"), false);
    art.dark_square = load_resource(QStringLiteral("square_dark.bmp"), false);
    art.marker = load_resource(QStringLiteral("marker.bmp"), true);
    if (title == Title::LOADED) art.title = built_in_title_picture();
    return art;
}

QImage built_in_title_picture() {
    load_built_in_resources();
    return load_resource(QStringLiteral("title.bmp"), false);
}

const QImage* Artwork::picture_for(char letter, bool is_chess) const {
    switch (letter) {
    case 'P': return is_chess ? &chess[0] : &white_man;
    case 'N': return &chess[1];
    case 'B': return &chess[2];
    case 'R': return &chess[3];
    case 'Q': return &chess[4];
    case 'K': return is_chess ? &chess[5] : &white_king;
    case 'p': return is_chess ? &chess[6] : &black_man;
    case 'n': return &chess[7];
    case 'b': return &chess[8];
    case 'r': return &chess[9];
    case 'q': return &chess[10];
    case 'k': return is_chess ? &chess[11] : &black_king;
    default: return nullptr;
    }
}

QString title_bitmap_path(const QString& engine_path) {
    return QString::fromStdString(paths::with_extension(engine_path.toStdString(), ".bmp"));
}

QImage choose_title_picture(const QString& engine_path, const QImage& built_in) {
    for (const QString& candidate : {title_bitmap_path(engine_path), QStringLiteral("logo.bmp")}) {
        if (!QFileInfo(candidate).isFile()) continue;
        const QImage picture = load_bitmap_file(candidate);
        return picture.isNull() ? built_in : picture;
    }
    return built_in;
}
