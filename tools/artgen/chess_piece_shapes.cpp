#include "chess_piece_shapes.h"

namespace {

constexpr double CX = PIECE_CENTRE_X;
// Bottom edge of every base, on the common base line.
constexpr double BASE_Y = 36.0;

// Builds a left-right symmetric closed outline from its right half, given as
// offsets from the centre line, drawn from the top of the centre line down to
// the bottom of it.
class HalfOutline {
public:
    explicit HalfOutline(double top_y) : start_(0, top_y) {}

    // Straight edge to (dx, y).
    HalfOutline& line(double dx, double y) {
        segments_.push_back({false, {}, {}, {dx, y}});
        return *this;
    }

    // Cubic curve to (dx, y) with two control points.
    HalfOutline& curve(double c1x, double c1y, double c2x, double c2y, double dx, double y) {
        segments_.push_back({true, {c1x, c1y}, {c2x, c2y}, {dx, y}});
        return *this;
    }

    // The closed path: the right half as given, then its mirror image back up.
    [[nodiscard]] QPainterPath build() const {
        QPainterPath path;
        path.moveTo(right(start_));
        for (const Segment& s : segments_) {
            if (s.cubic)
                path.cubicTo(right(s.c1), right(s.c2), right(s.end));
            else
                path.lineTo(right(s.end));
        }
        for (std::size_t i = segments_.size(); i-- > 0;) {
            const Segment& s = segments_[i];
            const QPointF from = i == 0 ? start_ : segments_[i - 1].end;
            if (s.cubic)
                path.cubicTo(left(s.c2), left(s.c1), left(from));
            else
                path.lineTo(left(from));
        }
        path.closeSubpath();
        return path;
    }

private:
    struct Segment {
        bool cubic;
        QPointF c1;
        QPointF c2;
        QPointF end;
    };

    static QPointF right(QPointF p) { return {CX + p.x(), p.y()}; }
    static QPointF left(QPointF p) { return {CX - p.x(), p.y()}; }

    QPointF start_;
    std::vector<Segment> segments_;
};

QPainterPath circle(double x, double y, double radius) {
    QPainterPath path;
    path.addEllipse(QPointF(x, y), radius, radius);
    return path;
}

// The plinth every piece stands on: straight sides, rounded top corners.
QPainterPath base(double half_width, double top_y) {
    return HalfOutline(top_y)
        .line(half_width - 2.2, top_y)
        .curve(half_width - 0.6, top_y, half_width, top_y + 1.0, half_width, top_y + 2.4)
        .line(half_width, BASE_Y)
        .line(0, BASE_Y)
        .build();
}

// A flat ring with rounded ends, such as the collar under a pawn's head.
QPainterPath collar(double half_width, double top_y, double bottom_y) {
    const double h = bottom_y - top_y;
    return HalfOutline(top_y)
        .line(half_width - h / 2, top_y)
        .curve(half_width + h * 0.15, top_y, half_width + h * 0.15, bottom_y, half_width - h / 2, bottom_y)
        .line(0, bottom_y)
        .build();
}

// A body that flares from a narrow waist down onto the base.
QPainterPath skirt(double top_half_width, double top_y, double bottom_half_width, double bottom_y) {
    const double h = bottom_y - top_y;
    return HalfOutline(top_y)
        .line(top_half_width, top_y)
        .curve(top_half_width + 0.2, top_y + h * 0.45, top_half_width + (bottom_half_width - top_half_width) * 0.35,
               top_y + h * 0.8, bottom_half_width, bottom_y)
        .line(0, bottom_y)
        .build();
}

PieceShape pawn() {
    PieceShape shape;
    shape.parts.push_back(skirt(3.3, 21.0, 8.6, 31.2));
    shape.parts.push_back(PiecePart(collar(6.2, 19.4, 22.0), false));
    shape.parts.push_back(circle(CX, 14.6, 4.7));
    shape.parts.push_back(base(10.6, 30.7));
    return shape;
}

PieceShape rook() {
    PieceShape shape;
    // Battlements: three merlons with two crenels between them.
    shape.parts.push_back(HalfOutline(8.0)
                              .line(2.0, 8.0)
                              .line(2.0, 10.6)
                              .line(5.3, 10.6)
                              .line(5.3, 8.0)
                              .line(9.9, 8.0)
                              .line(9.9, 12.8)
                              .line(7.6, 14.8)
                              .line(0, 14.8)
                              .build());
    shape.parts.push_back(HalfOutline(14.2).line(6.4, 14.2).line(7.3, 27.4).line(0, 27.4).build());
    shape.parts.push_back(collar(9.0, 27.0, 30.0));
    shape.parts.push_back(base(11.0, 30.4));
    return shape;
}

PieceShape bishop() {
    PieceShape shape;
    shape.parts.push_back(circle(CX, 5.6, 1.9));
    shape.parts.push_back(HalfOutline(7.4)
                              .curve(2.8, 9.4, 7.0, 12.2, 7.0, 16.8)
                              .curve(7.0, 19.6, 5.8, 21.6, 4.6, 23.0)
                              .line(0, 23.0)
                              .build());
    shape.parts.push_back(skirt(3.1, 24.5, 8.4, 31.2));
    shape.parts.push_back(collar(6.3, 22.3, 25.0));
    shape.parts.push_back(base(11.0, 30.7));
    QPainterPath cross;
    cross.moveTo(CX, 12.0);
    cross.lineTo(CX, 19.4);
    cross.moveTo(CX - 2.6, 15.5);
    cross.lineTo(CX + 2.6, 15.5);
    shape.lines.push_back(cross);
    return shape;
}

PieceShape queen() {
    PieceShape shape;
    // The balls on the crown's five points, set apart so the notches stay open.
    shape.parts.push_back(circle(CX, 4.9, 1.45));
    shape.parts.push_back(circle(CX - 6.0, 5.9, 1.4));
    shape.parts.push_back(circle(CX + 6.0, 5.9, 1.4));
    shape.parts.push_back(circle(CX - 11.4, 8.1, 1.35));
    shape.parts.push_back(circle(CX + 11.4, 8.1, 1.35));
    shape.parts.push_back(HalfOutline(6.6)
                              .line(3.0, 14.4)
                              .line(6.0, 7.5)
                              .line(8.8, 14.8)
                              .line(11.4, 9.7)
                              .curve(10.0, 14.5, 8.2, 18.5, 7.2, 22.4)
                              .line(0, 22.4)
                              .build());
    shape.parts.push_back(skirt(5.6, 23.6, 9.6, 31.2));
    shape.parts.push_back(collar(7.6, 21.4, 24.2));
    shape.parts.push_back(base(11.6, 30.7));
    QPainterPath band;
    band.moveTo(CX - 7.6, 19.0);
    band.quadTo(CX, 17.6, CX + 7.6, 19.0);
    shape.lines.push_back(band);
    return shape;
}

PieceShape king() {
    PieceShape shape;
    shape.parts.push_back(HalfOutline(2.9)
                              .line(0.8, 2.9)
                              .line(0.8, 4.8)
                              .line(3.3, 4.8)
                              .line(3.3, 6.4)
                              .line(0.8, 6.4)
                              .line(0.8, 11.5)
                              .line(0, 11.5)
                              .build());
    shape.parts.push_back(HalfOutline(12.3)
                              .curve(1.6, 10.4, 4.6, 9.6, 7.6, 10.2)
                              .curve(11.2, 11.0, 11.6, 15.2, 9.6, 18.2)
                              .line(7.4, 22.4)
                              .line(0, 22.4)
                              .build());
    shape.parts.push_back(skirt(5.8, 23.6, 9.8, 31.2));
    shape.parts.push_back(collar(7.8, 21.4, 24.2));
    shape.parts.push_back(base(12.0, 30.7));
    QPainterPath bands;
    bands.moveTo(CX - 9.2, 16.6);
    bands.quadTo(CX, 14.6, CX + 9.2, 16.6);
    bands.moveTo(CX, 12.6);
    bands.lineTo(CX, 21.0);
    shape.lines.push_back(bands);
    return shape;
}

PieceShape knight() {
    PieceShape shape;
    // The horse's head and neck, facing left, standing on the base.
    QPainterPath head;
    head.moveTo(29.6, 31.4);
    head.cubicTo(31.8, 25.0, 31.6, 13.6, 25.0, 8.2);
    head.lineTo(24.2, 3.6);
    head.lineTo(21.2, 6.4);
    head.cubicTo(17.0, 7.0, 13.0, 10.4, 10.6, 13.8);
    head.cubicTo(9.0, 16.0, 6.5, 18.6, 6.5, 20.8);
    head.cubicTo(6.5, 23.0, 8.5, 24.6, 10.6, 23.6);
    head.cubicTo(12.6, 22.6, 14.4, 21.6, 16.6, 21.4);
    head.cubicTo(15.2, 25.0, 12.6, 28.0, 12.2, 31.4);
    head.closeSubpath();
    shape.parts.push_back(head);
    shape.parts.push_back(base(11.6, 30.7));
    QPainterPath mane;
    mane.moveTo(24.6, 11.2);
    mane.cubicTo(28.6, 15.6, 28.8, 24.0, 27.0, 30.0);
    shape.lines.push_back(mane);
    shape.marks.push_back(circle(17.0, 12.4, 1.2));
    shape.marks.push_back(circle(8.9, 20.2, 0.8));
    return shape;
}

}  // namespace

QPainterPath PieceShape::silhouette() const {
    QPainterPath all;
    for (const PiecePart& part : parts) all = all.united(part.outline);
    return all;
}

PieceShape chess_piece_shape(PieceKind kind) {
    switch (kind) {
    case PieceKind::Pawn: return pawn();
    case PieceKind::Knight: return knight();
    case PieceKind::Bishop: return bishop();
    case PieceKind::Rook: return rook();
    case PieceKind::Queen: return queen();
    case PieceKind::King: return king();
    }
    return {};
}
