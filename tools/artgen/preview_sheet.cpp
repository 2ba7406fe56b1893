#include "preview_sheet.h"

#include "chess_piece_art.h"

#include <QDir>
#include <QMap>
#include <QPainter>

namespace {

constexpr int BOARD = 8 * SQUARE_SIZE;
constexpr int GAP = 16;

const char* const CHESS_START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
const char* const CHECKERS_POSITION = "1p1p1p1p/p1p1p1p1/1p3p1p/8/3P1k2/P1P1P3/1P1K1P1P/P1P1P1P1";

QString picture_name(QChar letter, bool chess) {
    const bool white = letter.isUpper();
    const QString side = white ? "white" : "black";
    const char kind = letter.toLower().toLatin1();
    if (!chess && kind == 'p') return "checkers_" + side + "_man.bmp";
    if (!chess && kind == 'k') return "checkers_" + side + "_king.bmp";
    const QMap<char, QString> names{{'p', "pawn"}, {'n', "knight"}, {'b', "bishop"},
                                    {'r', "rook"}, {'q', "queen"},  {'k', "king"}};
    return "chess_" + side + "_" + names.value(kind) + ".bmp";
}

QImage board(const QDir& dir, const QString& text, bool chess) {
    const QImage light(dir.filePath("square_light.bmp"));
    const QImage dark(dir.filePath("square_dark.bmp"));
    if (light.isNull() || dark.isNull()) return {};
    QImage image(BOARD, BOARD, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            painter.drawImage(column * SQUARE_SIZE, row * SQUARE_SIZE, (row + column) % 2 == 0 ? light : dark);
    painter.end();
    int cell = 0;
    for (QChar c : text) {
        if (c.isDigit()) {
            cell += c.digitValue();
            continue;
        }
        if (!c.isLetter()) continue;
        const QImage piece(dir.filePath(picture_name(c, chess)));
        if (piece.isNull()) return {};
        draw_transparently(image, (cell % 8) * SQUARE_SIZE, (cell / 8) * SQUARE_SIZE, piece);
        ++cell;
    }
    return image;
}

}  // namespace

void draw_transparently(QImage& target, int x, int y, const QImage& picture) {
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb transparent = source.pixel(0, source.height() - 1);
    for (int py = 0; py < source.height(); ++py)
        for (int px = 0; px < source.width(); ++px) {
            const QRgb colour = source.pixel(px, py);
            if (colour != transparent && target.rect().contains(x + px, y + py))
                target.setPixel(x + px, y + py, colour);
        }
}

QImage preview_sheet(const QString& directory) {
    const QDir dir(directory);
    QImage chess = board(dir, CHESS_START, true);
    QImage checkers = board(dir, CHECKERS_POSITION, false);
    const QImage marker(dir.filePath("marker.bmp"));
    const QImage light(dir.filePath("square_light.bmp"));
    const QImage dark(dir.filePath("square_dark.bmp"));
    if (chess.isNull() || checkers.isNull() || marker.isNull()) return {};
    draw_transparently(checkers, 4 * SQUARE_SIZE, 3 * SQUARE_SIZE, marker);
    draw_transparently(checkers, 3 * SQUARE_SIZE, 4 * SQUARE_SIZE, marker);

    const QString letters = "PNBRQKpnbrqk";
    // Row of chess pieces, then the checkers pieces and the marker, each on a light and a dark square.
    QList<QImage> tiles;
    for (QChar c : letters) tiles.append(QImage(dir.filePath(picture_name(c, true))));
    for (QChar c : QString("PKpk")) tiles.append(QImage(dir.filePath(picture_name(c, false))));
    tiles.append(marker);

    constexpr int BOARD_SCALE = 2;
    constexpr int TILE_SCALE = 4;
    const int tile_columns = 12;
    const int tile_rows = 2 * ((static_cast<int>(tiles.size()) + tile_columns - 1) / tile_columns);
    const int width = std::max(2 * BOARD * BOARD_SCALE + 3 * GAP, tile_columns * SQUARE_SIZE * TILE_SCALE + 2 * GAP);
    const int height = BOARD * BOARD_SCALE + 3 * GAP + tile_rows * SQUARE_SIZE * TILE_SCALE;
    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(qRgb(60, 60, 60));
    QPainter painter(&sheet);
    painter.drawImage(QRect(GAP, GAP, BOARD * BOARD_SCALE, BOARD * BOARD_SCALE), chess);
    painter.drawImage(QRect(2 * GAP + BOARD * BOARD_SCALE, GAP, BOARD * BOARD_SCALE, BOARD * BOARD_SCALE), checkers);
    const int top = BOARD * BOARD_SCALE + 2 * GAP;
    for (int i = 0; i < tiles.size(); ++i) {
        if (tiles[i].isNull()) return {};
        for (int shade = 0; shade < 2; ++shade) {
            QImage tile = (shade == 0 ? light : dark).convertToFormat(QImage::Format_RGB32);
            draw_transparently(tile, 0, 0, tiles[i]);
            const int column = i % tile_columns;
            const int row = 2 * (i / tile_columns) + shade;
            const int size = SQUARE_SIZE * TILE_SCALE;
            painter.drawImage(QRect(GAP + column * size, top + row * size, size, size), tile);
        }
    }
    return sheet;
}
