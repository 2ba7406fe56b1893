#pragma once

#include "indexed_image.h"

#include <QImage>

// Stored size of the title picture; the board stretches it to 320 x 320.
inline constexpr int TITLE_WIDTH = 295;
inline constexpr int TITLE_HEIGHT = 288;

// The title picture in full colour: a ray-marched, photograph-like view of a
// chess board in perspective with pieces on it and a heap of checkers beside
// it, framed for display stretched to a square.
[[nodiscard]] QImage render_title_scene();

// The same picture reduced to 256 colours by median cut with dithering.
[[nodiscard]] IndexedImage title_picture();
