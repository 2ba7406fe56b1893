#include "icon_art.h"

#include "emblem_art.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>

namespace {

// The drawing is made in a square of this many units.
constexpr double UNITS = 100.0;
// Samples per pixel along each axis before the smooth reduction.
constexpr int SCALE = 4;

QPainterPath tile_outline(double inset, double radius) {
    QPainterPath tile;
    tile.addRoundedRect(QRectF(inset, inset, UNITS - 2 * inset, UNITS - 2 * inset), radius, radius);
    return tile;
}

// Four by two squares of the board along the bottom of the tile, seen a
// little from above, with the far edge drawn.
void draw_board_strip(QPainter& painter) {
    const QPolygonF strip{QPointF(12, 66), QPointF(88, 66), QPointF(100, 96), QPointF(0, 96)};
    draw_board_squares(painter, 4, 2, strip);
    painter.setPen(QPen(QColor(24, 18, 12), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(strip[0], strip[1]);
}

}  // namespace

QImage render_icon(int size) {
    const bool simple = size <= ICON_SIMPLE_UP_TO;
    QImage canvas(size * SCALE, size * SCALE, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.scale(canvas.width() / UNITS, canvas.height() / UNITS);
        // Small sizes use all of their few pixels; large ones keep a margin.
        const double inset = simple ? 0.5 : 4.0;
        const QPainterPath tile = tile_outline(inset, simple ? 16.0 : 18.0);
        painter.save();
        painter.setClipPath(tile);
        fill_emblem_ground(painter, QRectF(0, 0, UNITS, UNITS));
        if (simple) {
            draw_ivory_knight(painter, QPointF(51.0, 92.0), 2.45, 2.2);
        } else {
            draw_board_strip(painter);
            draw_ivory_knight(painter, QPointF(56.0, 83.0), 1.95, 0.9);
            draw_green_disc(painter, QPointF(26.0, 84.0), 1.05);
        }
        painter.restore();
        // The gold frame, drawn wider where a pixel is a larger part of the icon.
        const double frame = std::clamp(48.0 / size, 1.4, 4.5);
        painter.setPen(QPen(EMBLEM_GOLD, frame));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tile_outline(inset + frame / 2, (simple ? 16.0 : 18.0) - frame / 2));
    }
    return canvas.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}
