#include "square_textures.h"

#include "chess_piece_art.h"
#include "tileable_noise.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr std::uint32_t LIGHT_SEED = 20240611;
constexpr std::uint32_t DARK_SEED = 19870323;

QRgb mix(double r, double g, double b) {
    auto channel = [](double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 254); };
    return qRgb(channel(r), channel(g), channel(b));
}

}  // namespace

QImage light_square() {
    const TileableNoise noise(LIGHT_SEED, SQUARE_SIZE);
    QImage image(SQUARE_SIZE, SQUARE_SIZE, QImage::Format_RGB32);
    for (int y = 0; y < SQUARE_SIZE; ++y)
        for (int x = 0; x < SQUARE_SIZE; ++x) {
            // Broad clouds with a fine grain over them, like a matt stone.
            const double cloud = noise.fractal(x + 0.5, y + 0.5, 2, 3) - 0.5;
            const double grain = noise.value(x + 0.5, y + 0.5, 20, 5) - 0.5;
            const double shade = cloud * 16 + grain * 7;
            image.setPixel(x, y, mix(200 + shade, 209 + shade, 189 + shade * 0.8));
        }
    return image;
}

QImage dark_square() {
    const TileableNoise noise(DARK_SEED, SQUARE_SIZE);
    QImage image(SQUARE_SIZE, SQUARE_SIZE, QImage::Format_RGB32);
    constexpr double TAU = 2 * std::numbers::pi;
    for (int y = 0; y < SQUARE_SIZE; ++y)
        for (int x = 0; x < SQUARE_SIZE; ++x) {
            const double px = x + 0.5;
            const double py = y + 0.5;
            // Veins: diagonal waves bent by turbulence; whole waves per square keep it tiling.
            const double turbulence = noise.fractal(px, py, 2, 5);
            const double main_wave = std::sin(TAU * (px + py) / SQUARE_SIZE + 9.0 * turbulence);
            const double fine_wave = std::sin(TAU * (2 * px - py) / SQUARE_SIZE + 6.0 * noise.fractal(px, py, 4, 3));
            const double vein =
                std::pow(1.0 - std::abs(main_wave), 9.0) + 0.45 * std::pow(1.0 - std::abs(fine_wave), 14.0);
            // Cloudy patches of darker and lighter stone beneath the veins.
            const double cloud = noise.fractal(px, py, 2, 4) - 0.5;
            const double grain = noise.value(px, py, 20, 7) - 0.5;
            const double shade = cloud * 26 + grain * 5;
            const double r = 104 + shade + vein * 30;
            const double g = 117 + shade + vein * 31;
            const double b = 138 + shade * 1.1 + vein * 30;
            image.setPixel(x, y, mix(r, g, b));
        }
    return image;
}
