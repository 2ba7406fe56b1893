#pragma once

#include "indexed_image.h"

#include <QImage>

// The disc colour of the white side's checkers pieces.
inline constexpr QRgb WHITE_DISC = 0xff008000;
// The disc colour of the black side's checkers pieces.
inline constexpr QRgb BLACK_DISC = 0xff000080;
// The colour of the letter K on a checkers king.
inline constexpr QRgb KING_LETTER = 0xff00ffff;

// A checkers piece as a 40 x 40 picture on pure white: a disc of the given
// colour with a darker rim and an inner groove, crowned with a K for a king.
[[nodiscard]] QImage render_checkers_piece(QRgb disc, bool king);

// The same picture reduced to a palette of 16 colours, ready for a 4-bit file.
[[nodiscard]] IndexedImage checkers_piece_picture(QRgb disc, bool king);
