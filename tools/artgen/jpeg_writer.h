#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

// Encodes a colour picture as a baseline JPEG file of the given quality
// (1 to 100) with libjpeg; empty for a null picture or a bad quality.
[[nodiscard]] std::vector<std::uint8_t> encode_jpeg(const QImage& image, int quality);
