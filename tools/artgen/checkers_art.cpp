#include "checkers_art.h"

#include "chess_piece_art.h"
#include "coverage_reducer.h"
#include "palette_quantizer.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

namespace {

constexpr double CENTRE = 20.0;
constexpr double OUTER_RADIUS = 16.4;
constexpr double RIM_WIDTH = 1.6;
constexpr double GROOVE_RADIUS = 11.2;

// The disc colour scaled towards black (factor below 1) or towards white (above 1).
QColor shade(QRgb colour, double factor) {
    auto channel = [factor](int v) {
        if (factor <= 1) return static_cast<int>(v * factor);
        return static_cast<int>(v + (255 - v) * (factor - 1));
    };
    return QColor(channel(qRed(colour)), channel(qGreen(colour)), channel(qBlue(colour)));
}

void disc(QPainter& painter, double radius, const QColor& colour) {
    painter.setBrush(colour);
    painter.drawEllipse(QPointF(CENTRE, CENTRE), radius, radius);
}

// A bold, plain capital K built from three strokes.
QPainterPath letter_k() {
    QPainterPath strokes;
    strokes.moveTo(15.6, 11.0);
    strokes.lineTo(15.6, 29.0);
    strokes.moveTo(26.0, 11.0);
    strokes.lineTo(16.2, 21.4);
    strokes.moveTo(19.0, 18.6);
    strokes.lineTo(26.6, 29.0);
    QPainterPathStroker stroker;
    stroker.setWidth(3.4);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    QPainterPath box;
    box.addRect(QRectF(10, 12.2, 20, 15.6));
    return stroker.createStroke(strokes).simplified().intersected(box);
}

}  // namespace

QImage render_checkers_piece(QRgb colour, bool king) {
    QImage canvas(SQUARE_SIZE * SUPERSAMPLING, SQUARE_SIZE * SUPERSAMPLING, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.scale(SUPERSAMPLING, SUPERSAMPLING);
        painter.setPen(Qt::NoPen);
        // The rim, darkest at the edge, then the face in the piece's own colour.
        disc(painter, OUTER_RADIUS, shade(colour, 0.42));
        disc(painter, OUTER_RADIUS - 0.9, shade(colour, 0.62));
        disc(painter, OUTER_RADIUS - RIM_WIDTH, QColor::fromRgb(colour));
        // A light ridge and a darker groove give the face a turned, raised look.
        disc(painter, GROOVE_RADIUS + 1.1, shade(colour, 1.22));
        disc(painter, GROOVE_RADIUS + 0.3, shade(colour, 0.7));
        disc(painter, GROOVE_RADIUS - 0.6, QColor::fromRgb(colour));
        if (king) {
            const QPainterPath k = letter_k();
            painter.setBrush(shade(colour, 0.4));
            painter.drawPath(k.translated(0.8, 0.8));
            painter.setBrush(QColor::fromRgb(KING_LETTER));
            painter.drawPath(k);
        }
    }
    return reduce_coverage(canvas, SUPERSAMPLING);
}

IndexedImage checkers_piece_picture(QRgb colour, bool king) {
    const QImage image = render_checkers_piece(colour, king);
    std::vector<QRgb> fixed{TRANSPARENT_WHITE, colour};
    if (king) fixed.push_back(KING_LETTER);
    const std::vector<QRgb> palette = median_cut_palette(image, 16, fixed);
    return map_to_palette(image, palette, false, {TRANSPARENT_WHITE});
}
