#pragma once

#include <cstdint>
#include <vector>

// Smooth value noise that repeats every period pixels in x and in y, so a
// texture made from it tiles without seams. The same seed gives the same
// values on every run and every platform.
class TileableNoise {
public:
    TileableNoise(std::uint32_t seed, double period);

    // Noise in [0, 1] at (x, y) on a lattice of cells x cells per period.
    [[nodiscard]] double value(double x, double y, int cells, int layer = 0) const;

    // Sum of octaves starting at base_cells, each twice as fine and half as strong; in [0, 1].
    [[nodiscard]] double fractal(double x, double y, int base_cells, int octaves) const;

private:
    [[nodiscard]] double lattice(int i, int j, int layer) const;

    double period_;
    std::vector<double> table_;
};

// A small deterministic pseudo-random generator (xorshift), identical everywhere.
class Random {
public:
    explicit Random(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}

    // Next value in [0, 1).
    [[nodiscard]] double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 24);
    }

private:
    std::uint32_t state_;
};
