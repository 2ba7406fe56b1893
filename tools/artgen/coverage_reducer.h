#pragma once

#include <QImage>

// The colour a transparent picture leaves out when it is drawn: pure white.
inline constexpr QRgb TRANSPARENT_WHITE = 0xffffffffu;

// Reduces a supersampled drawing (alpha 0 or 255 per sample, factor samples
// per pixel along each axis) to a picture for the board's transparency rule.
// A pixel covered by less than min_coverage of its samples becomes pure white;
// any other pixel takes the mean colour of its covered samples only, so edges
// keep the figure's own colour and no light halo appears on dark squares. A
// covered pixel never comes out pure white.
[[nodiscard]] QImage reduce_coverage(const QImage& supersampled, int factor, double min_coverage = 0.5);
