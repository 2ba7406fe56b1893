#pragma once

#include <QRgb>

#include <cstdint>
#include <vector>

// A palette picture: one palette index per pixel, rows top to bottom.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<QRgb> palette;
    std::vector<std::uint8_t> indices;

    // Colour of the pixel at (x, y).
    [[nodiscard]] QRgb pixel(int x, int y) const { return palette[indices[y * width + x]]; }
};
