#include "chess_piece_art.h"

#include "coverage_reducer.h"
#include "palette_quantizer.h"

#include <QPainter>
#include <QPainterPathStroker>

namespace {

// How far inside the outline a black piece's inner lines stop, so they never
// cut through its edge.
constexpr double INNER_MARGIN = 0.6;

QPainterPath inset(const QPainterPath& path, double distance) {
    QPainterPathStroker stroker;
    stroker.setWidth(2 * distance);
    stroker.setJoinStyle(Qt::RoundJoin);
    return path.subtracted(stroker.createStroke(path));
}

QPen pen(QColor colour, double width) { return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// The inner lines and the solid marks, in the painter's current clip and
// composition (black on white pieces, cut out of black ones).
void draw_lines_and_marks(QPainter& painter, const PieceShape& shape) {
    painter.setPen(pen(Qt::black, LINE_WIDTH));
    for (const QPainterPath& line : shape.lines) painter.drawPath(line);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QPainterPath& mark : shape.marks) painter.drawPath(mark);
}

void draw_white(QPainter& painter, const PieceShape& shape) {
    const QColor fill = QColor::fromRgb(WHITE_PIECE_FILL);
    for (const PiecePart& part : shape.parts) {
        painter.setPen(pen(Qt::black, OUTLINE_WIDTH));
        painter.setBrush(fill);
        painter.drawPath(part.outline);
    }
    painter.setClipPath(shape.silhouette());
    painter.setBrush(Qt::NoBrush);
    draw_lines_and_marks(painter, shape);
}

void draw_black(QPainter& painter, const PieceShape& shape) {
    const QPainterPath interior = inset(shape.silhouette(), INNER_MARGIN);
    for (const PiecePart& part : shape.parts) {
        painter.setClipping(false);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setPen(pen(Qt::black, OUTLINE_WIDTH));
        painter.setBrush(Qt::black);
        painter.drawPath(part.outline);
        if (!part.lined_in_black) continue;
        // Where this part lies over an earlier one its outline shows as a light line.
        painter.setClipPath(interior);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.setPen(pen(Qt::black, LINE_WIDTH));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(part.outline);
    }
    painter.setClipPath(interior);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    draw_lines_and_marks(painter, shape);
}

// Copies the left half of a supersampled drawing onto its right half, mirrored
// about the piece's centre line; the rasteriser rounds mirrored edges unevenly,
// and a turned piece must come out exactly symmetric in pixels.
void mirror_left_half(QImage& canvas) {
    const int axis_twice = static_cast<int>(2 * PIECE_CENTRE_X * SUPERSAMPLING);
    for (int y = 0; y < canvas.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(canvas.scanLine(y));
        for (int x = axis_twice / 2; x < canvas.width(); ++x) {
            const int source = axis_twice - 1 - x;
            line[x] = source >= 0 ? line[source] : qRgba(0, 0, 0, 0);
        }
    }
}

}  // namespace

QImage render_chess_piece(PieceKind kind, bool black) {
    const PieceShape shape = chess_piece_shape(kind);
    QImage canvas(SQUARE_SIZE * SUPERSAMPLING, SQUARE_SIZE * SUPERSAMPLING, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        // Every sample is either inside or outside; the reduction does the smoothing.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.scale(SUPERSAMPLING, SUPERSAMPLING);
        if (black)
            draw_black(painter, shape);
        else
            draw_white(painter, shape);
    }
    if (kind != PieceKind::Knight) mirror_left_half(canvas);
    return reduce_coverage(canvas, SUPERSAMPLING);
}

IndexedImage chess_piece_picture(PieceKind kind, bool black) {
    const QImage image = render_chess_piece(kind, black);
    const std::vector<QRgb> palette = median_cut_palette(image, 256, {TRANSPARENT_WHITE});
    return map_to_palette(image, palette, false, {TRANSPARENT_WHITE});
}
