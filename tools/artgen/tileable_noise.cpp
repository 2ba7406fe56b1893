#include "tileable_noise.h"

#include <cmath>

namespace {

constexpr int TABLE_SIZE = 256;

double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

int wrap(int value, int modulus) {
    const int r = value % modulus;
    return r < 0 ? r + modulus : r;
}

}  // namespace

TileableNoise::TileableNoise(std::uint32_t seed, double period) : period_(period), table_(TABLE_SIZE * TABLE_SIZE) {
    Random random(seed);
    for (double& v : table_) v = random.next();
}

double TileableNoise::lattice(int i, int j, int layer) const {
    const int row = wrap(j + layer * 61, TABLE_SIZE);
    const int column = wrap(i + layer * 37, TABLE_SIZE);
    return table_[row * TABLE_SIZE + column];
}

double TileableNoise::value(double x, double y, int cells, int layer) const {
    const double u = x / period_ * cells;
    const double v = y / period_ * cells;
    const int i0 = static_cast<int>(std::floor(u));
    const int j0 = static_cast<int>(std::floor(v));
    const double fu = fade(u - i0);
    const double fv = fade(v - j0);
    // The lattice wraps after cells steps, so the noise repeats every period.
    const int i1 = wrap(i0 + 1, cells);
    const int j1 = wrap(j0 + 1, cells);
    const int ia = wrap(i0, cells);
    const int ja = wrap(j0, cells);
    const double a = lattice(ia, ja, layer);
    const double b = lattice(i1, ja, layer);
    const double c = lattice(ia, j1, layer);
    const double d = lattice(i1, j1, layer);
    return (a + (b - a) * fu) * (1 - fv) + (c + (d - c) * fu) * fv;
}

double TileableNoise::fractal(double x, double y, int base_cells, int octaves) const {
    double sum = 0;
    double weight = 1;
    double total = 0;
    int cells = base_cells;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += value(x, y, cells, octave) * weight;
        total += weight;
        weight *= 0.5;
        cells *= 2;
    }
    return sum / total;
}
