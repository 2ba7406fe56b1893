#pragma once

#include <QImage>
#include <QString>

// Draws picture onto target with its top-left corner at (x, y), leaving out
// every pixel of the colour of the picture's bottom-left pixel, as the board
// draws its transparent pictures.
void draw_transparently(QImage& target, int x, int y, const QImage& picture);

// A sheet for judging the artwork read back from directory: a chess board in
// the starting position and a checkers position at twice the size, then every
// piece and the marker on both squares at four times the size. Null when a
// picture cannot be read.
[[nodiscard]] QImage preview_sheet(const QString& directory);
