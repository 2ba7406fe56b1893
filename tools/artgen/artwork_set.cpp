#include "artwork_set.h"

#include "bmp_writer.h"
#include "checkers_art.h"
#include "chess_piece_art.h"
#include "emblem_art.h"
#include "icon_art.h"
#include "jpeg_writer.h"
#include "marker_art.h"
#include "square_textures.h"
#include "title_scene.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

namespace {

constexpr int EMBLEM_QUALITY = 90;

struct NamedKind {
    const char* name;
    PieceKind kind;
};

constexpr NamedKind CHESS_PIECES[] = {
    {"pawn", PieceKind::Pawn}, {"knight", PieceKind::Knight}, {"bishop", PieceKind::Bishop},
    {"rook", PieceKind::Rook}, {"queen", PieceKind::Queen},   {"king", PieceKind::King},
};

ArtworkFile indexed(const QString& name, const IndexedImage& image, int bits) {
    return {name, image.width, image.height, bits, encode_indexed_bmp(image, bits)};
}

// A PNG file of the image with its alpha channel; Qt writes no time stamp,
// so the same image gives the same bytes.
std::vector<std::uint8_t> encode_png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return {};
    return {bytes.begin(), bytes.end()};
}

int stored_bits(const QByteArray& bytes) {
    if (bytes.size() < 30 || !bytes.startsWith("BM")) return -1;
    return static_cast<unsigned char>(bytes[28]) | (static_cast<unsigned char>(bytes[29]) << 8);
}

}  // namespace

std::vector<ArtworkFile> generate_artwork() {
    std::vector<ArtworkFile> files;
    for (const bool black : {false, true})
        for (const NamedKind& piece : CHESS_PIECES)
            files.push_back(indexed(QString("chess_%1_%2.bmp").arg(black ? "black" : "white", piece.name),
                                    chess_piece_picture(piece.kind, black), 8));
    for (const bool black : {false, true})
        for (const bool king : {false, true})
            files.push_back(indexed(QString("checkers_%1_%2.bmp").arg(black ? "black" : "white", king ? "king" : "man"),
                                    checkers_piece_picture(black ? BLACK_DISC : WHITE_DISC, king), 4));
    files.push_back({"square_light.bmp", SQUARE_SIZE, SQUARE_SIZE, 24, encode_rgb_bmp(light_square())});
    files.push_back({"square_dark.bmp", SQUARE_SIZE, SQUARE_SIZE, 24, encode_rgb_bmp(dark_square())});
    files.push_back(indexed("marker.bmp", marker_picture(), 4));
    files.push_back(indexed("title.bmp", title_picture(), 8));
    files.push_back({"emblem.jpg", EMBLEM_WIDTH, EMBLEM_HEIGHT, 0, encode_jpeg(render_emblem(), EMBLEM_QUALITY)});
    for (const int size : ICON_SIZES)
        files.push_back(
            {QString("marlivant_icon_%1.png").arg(size), size, size, PNG_WITH_ALPHA, encode_png(render_icon(size))});
    return files;
}

QString verify_artwork_file(const QString& path, const ArtworkFile& expected) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return path + ": cannot be opened";
    const QByteArray bytes = file.readAll();
    QImage image;
    if (!image.loadFromData(bytes)) return path + ": not readable as a picture";
    if (image.width() != expected.width || image.height() != expected.height)
        return QString("%1: %2 x %3 pixels, expected %4 x %5")
            .arg(path)
            .arg(image.width())
            .arg(image.height())
            .arg(expected.width)
            .arg(expected.height);
    if (expected.bits == 0) return image.isGrayscale() ? path + ": not in colour" : QString();
    if (expected.bits == PNG_WITH_ALPHA)
        return bytes.startsWith("\x89PNG") && image.hasAlphaChannel() ? QString()
                                                                      : path + ": not a PNG with an alpha channel";
    if (stored_bits(bytes) != expected.bits)
        return QString("%1: %2 bits per pixel stored, expected %3")
            .arg(path)
            .arg(stored_bits(bytes))
            .arg(expected.bits);
    if (expected.bits <= 8 && (image.format() != QImage::Format_Indexed8 || image.colorCount() > (1 << expected.bits)))
        return QString("%1: read back without a palette of at most %2 colours").arg(path).arg(1 << expected.bits);
    return {};
}

QStringList write_artwork(const QString& directory, const std::vector<ArtworkFile>& files) {
    QStringList problems;
    if (!QDir().mkpath(directory)) return {directory + ": cannot create the directory"};
    const QDir dir(directory);
    for (const ArtworkFile& file : files) {
        const QString path = dir.filePath(file.name);
        if (!write_file(path, file.bytes)) {
            problems << path + ": cannot be written";
            continue;
        }
        const QString problem = verify_artwork_file(path, file);
        if (!problem.isEmpty()) problems << problem;
    }
    return problems;
}
