#include "emblem_art.h"

#include "checkers_art.h"
#include "chess_piece_art.h"
#include "chess_piece_shapes.h"
#include "square_textures.h"

#include <QLinearGradient>
#include <QPolygonF>
#include <QTransform>
#include <QPainter>
#include <QRadialGradient>

namespace {

// Drawn this many times larger, then reduced smoothly.
constexpr int SCALE = 4;

void draw_board_corner(QPainter& painter) {
    // Three by two squares of the board's own textures, seen a little from above.
    const QPolygonF corner{QPointF(15, 80), QPointF(76, 80), QPointF(86, 111), QPointF(5, 111)};
    draw_board_squares(painter, 3, 2, corner);
    painter.setPen(QPen(QColor(24, 18, 12), 0.8));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(corner);
    // The board's wooden edge along the near side.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(96, 60, 30));
    painter.drawPolygon(QPolygonF{QPointF(5, 111), QPointF(86, 111), QPointF(86, 114), QPointF(5, 114)});
}

}  // namespace

void draw_board_squares(QPainter& painter, int columns, int rows, const QPolygonF& area) {
    const QImage light = light_square();
    const QImage dark = dark_square();
    const QPolygonF grid{QPointF(0, 0), QPointF(columns, 0), QPointF(columns, rows), QPointF(0, rows)};
    QTransform perspective;
    if (!QTransform::quadToQuad(grid, area, perspective)) return;
    painter.save();
    painter.setTransform(perspective, true);
    painter.setPen(Qt::NoPen);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            painter.drawImage(QRectF(column, row, 1, 1), (row + column) % 2 == 0 ? light : dark);
    painter.restore();
}

void draw_ivory_knight(QPainter& painter, QPointF foot, double scale, double line_factor) {
    const PieceShape shape = chess_piece_shape(PieceKind::Knight);
    painter.save();
    // The 40-unit drawing, whose foot stands at y = 36, scaled onto foot.
    painter.translate(foot.x() - PIECE_CENTRE_X * scale, foot.y() - 36.0 * scale);
    painter.scale(scale, scale);
    // A soft shadow first, cast down to the right.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 70));
    painter.drawPath(shape.silhouette().translated(1.2, 0.9));
    QLinearGradient ivory(QPointF(6, 4), QPointF(32, 36));
    ivory.setColorAt(0, QColor(250, 244, 226));
    ivory.setColorAt(1, QColor(204, 192, 164));
    painter.setPen(QPen(QColor(20, 16, 12), OUTLINE_WIDTH * line_factor, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const PiecePart& part : shape.parts) {
        painter.setBrush(ivory);
        painter.drawPath(part.outline);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(20, 16, 12), LINE_WIDTH * line_factor, Qt::SolidLine, Qt::RoundCap));
    for (const QPainterPath& line : shape.lines) painter.drawPath(line);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(20, 16, 12));
    for (const QPainterPath& mark : shape.marks) painter.drawPath(mark);
    painter.restore();
}

void draw_green_disc(QPainter& painter, QPointF centre, double scale) {
    const double rx = 12.5 * scale;
    const double ry = 5.6 * scale;
    const double edge = 2.6 * scale;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 90));
    painter.drawEllipse(centre + QPointF(1.8 * scale, edge + 1.0 * scale), rx + 0.5 * scale, ry + 0.5 * scale);
    // The edge band below the face, then the face with its groove.
    painter.setBrush(QColor(0, 72, 0));
    painter.drawEllipse(centre + QPointF(0, edge), rx, ry);
    painter.drawRect(QRectF(centre.x() - rx, centre.y(), 2 * rx, edge));
    QRadialGradient face(centre + QPointF(-4 * scale, -3 * scale), 15 * scale);
    face.setColorAt(0, QColor(80, 184, 80));
    face.setColorAt(1, QColor::fromRgb(WHITE_DISC));
    painter.setBrush(face);
    painter.setPen(QPen(QColor(0, 60, 0), 0.5 * scale));
    painter.drawEllipse(centre, rx, ry);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 88, 0), 0.8 * scale));
    painter.drawEllipse(centre, rx * 0.62, ry * 0.62);
}

void fill_emblem_ground(QPainter& painter, const QRectF& area) {
    QLinearGradient ground(area.topLeft(), area.bottomLeft());
    ground.setColorAt(0, QColor(18, 74, 52));
    ground.setColorAt(1, QColor(6, 30, 22));
    painter.fillRect(area, ground);
    QRadialGradient glow(QPointF(area.center().x(), area.top() + area.height() * 40.0 / EMBLEM_HEIGHT),
                         area.width() * 44.0 / EMBLEM_WIDTH);
    glow.setColorAt(0, QColor(120, 200, 150, 90));
    glow.setColorAt(1, QColor(120, 200, 150, 0));
    painter.fillRect(area, glow);
}

QImage render_emblem() {
    QImage canvas(EMBLEM_WIDTH * SCALE, EMBLEM_HEIGHT * SCALE, QImage::Format_RGB32);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.scale(SCALE, SCALE);
        fill_emblem_ground(painter, QRectF(0, 0, EMBLEM_WIDTH, EMBLEM_HEIGHT));
        draw_board_corner(painter);
        draw_ivory_knight(painter, QPointF(47.0, 97.0), 2.3, 0.75);
        draw_green_disc(painter, QPointF(23.0, 101.0), 1.0);
        painter.setPen(QPen(EMBLEM_GOLD, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(2.5, 2.5, EMBLEM_WIDTH - 5, EMBLEM_HEIGHT - 5));
    }
    return canvas.scaled(EMBLEM_WIDTH, EMBLEM_HEIGHT, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
