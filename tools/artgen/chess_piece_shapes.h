#pragma once

#include <QPainterPath>

#include <utility>
#include <vector>

enum class PieceKind { Pawn, Knight, Bishop, Rook, Queen, King };

// One closed outline of a piece, such as its base, collar or head.
struct PiecePart {
    // A part from its outline; implicit so that plain paths can be listed as parts.
    PiecePart(QPainterPath path, bool lined = true) : outline(std::move(path)), lined_in_black(lined) {}

    QPainterPath outline;
    // Whether the black piece shows this part's outline as a light inner line
    // where it lies over other parts; a collar, say, stays solid black.
    bool lined_in_black;
};

// The drawing of one chess piece in a 40 x 40 unit square, y downwards.
struct PieceShape {
    // Parts back to front; each is filled and outlined in turn, so where one
    // overlaps another its outline becomes an inner line.
    std::vector<PiecePart> parts;
    // Inner lines drawn along these paths (the bishop's cross, crown bands, mane).
    std::vector<QPainterPath> lines;
    // Small filled inner marks (the knight's eye and nostril).
    std::vector<QPainterPath> marks;

    // Outer silhouette: the union of all parts.
    [[nodiscard]] QPainterPath silhouette() const;
};

// Horizontal centre of every piece: the middle of pixel column 19, so a
// one-pixel centre line stays sharp and the drawing is symmetric in pixels.
inline constexpr double PIECE_CENTRE_X = 19.5;
// Width of the outline around every part, in pixels.
inline constexpr double OUTLINE_WIDTH = 1.5;
// Width of the inner lines, in pixels.
inline constexpr double LINE_WIDTH = 1.25;

// The shape of a piece kind; the same for both colours.
[[nodiscard]] PieceShape chess_piece_shape(PieceKind kind);
