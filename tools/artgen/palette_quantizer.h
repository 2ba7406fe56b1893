#pragma once

#include "indexed_image.h"

#include <QImage>

#include <vector>

// Chooses a palette of at most size colours for the opaque pixels of image by
// median cut; the fixed colours come first and are kept exactly.
[[nodiscard]] std::vector<QRgb> median_cut_palette(const QImage& image, int size, const std::vector<QRgb>& fixed);

// Maps every pixel to its nearest palette colour, with Floyd-Steinberg error
// diffusion when dither is set. A palette colour listed in exact_only is used
// only for pixels of exactly that colour (so pure white stays the transparent
// colour and nothing else becomes it); exact_only colours never receive error.
[[nodiscard]] IndexedImage map_to_palette(const QImage& image, const std::vector<QRgb>& palette, bool dither,
                                          const std::vector<QRgb>& exact_only = {});
