#pragma once

#include "chess_piece_shapes.h"
#include "indexed_image.h"

#include <QImage>

// Size of every piece and square picture, in pixels.
inline constexpr int SQUARE_SIZE = 40;
// Samples per pixel along each axis when drawing before the reduction.
inline constexpr int SUPERSAMPLING = 8;
// The light fill of the white pieces; never pure white, so they stay opaque.
inline constexpr QRgb WHITE_PIECE_FILL = 0xffededed;

// A chess piece as a 40 x 40 picture on pure white. White pieces: black
// outline and inner lines on the light fill; black pieces: solid black with
// their inner lines left pure white.
[[nodiscard]] QImage render_chess_piece(PieceKind kind, bool black);

// The same picture with its palette, ready for an 8-bit file.
[[nodiscard]] IndexedImage chess_piece_picture(PieceKind kind, bool black);
