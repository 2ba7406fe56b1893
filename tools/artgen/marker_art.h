#pragma once

#include "indexed_image.h"

// The marker's colour: pure blue.
inline constexpr QRgb MARKER_BLUE = 0xff0000ff;

// The square marker: an open blue frame two pixels wide whose outer edge runs
// along x = 2 and x = 37 and along y = 3 and y = 37, on pure white.
[[nodiscard]] IndexedImage marker_picture();
