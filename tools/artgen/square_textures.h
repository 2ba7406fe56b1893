#pragma once

#include <QImage>

// The light square: a quiet grey-green texture, 40 x 40, opaque, tiling seamlessly.
[[nodiscard]] QImage light_square();

// The dark square: a blue-grey marble, 40 x 40, opaque, tiling seamlessly.
[[nodiscard]] QImage dark_square();
