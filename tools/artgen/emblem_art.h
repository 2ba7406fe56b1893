#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

// Size of the About window's emblem picture.
inline constexpr int EMBLEM_WIDTH = 89;
inline constexpr int EMBLEM_HEIGHT = 118;

// The program's emblem: a knight standing on the corner of a board, with a
// checkers disc before it, on a dark green ground.
[[nodiscard]] QImage render_emblem();

// The gold of the emblem's frame.
inline const QColor EMBLEM_GOLD(190, 150, 70);

// Columns by rows squares of the board's own textures, the first light,
// mapped onto the four corners of area (top left, top right, bottom right,
// bottom left), so that a trapezium shows them in perspective.
void draw_board_squares(QPainter& painter, int columns, int rows, const QPolygonF& area);

// The emblem's ivory knight, the chess knight's outline scaled by scale with
// its foot at foot, outlined with the piece's line widths times line_factor.
void draw_ivory_knight(QPainter& painter, QPointF foot, double scale, double line_factor);

// The emblem's green checkers disc seen from the side, 25 units wide at scale 1.
void draw_green_disc(QPainter& painter, QPointF centre, double scale);

// The emblem's dark green ground with its soft glow, fitted to area.
void fill_emblem_ground(QPainter& painter, const QRectF& area);
