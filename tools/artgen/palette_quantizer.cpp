#include "palette_quantizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

namespace {

struct WeightedColour {
    std::array<int, 3> channel;
    std::int64_t weight;
};

struct Box {
    std::vector<WeightedColour> colours;

    // Widest channel and its extent.
    [[nodiscard]] std::pair<int, int> widest() const {
        int best_channel = 0;
        int best_range = -1;
        for (int c = 0; c < 3; ++c) {
            int low = 255;
            int high = 0;
            for (const auto& colour : colours) {
                low = std::min(low, colour.channel[c]);
                high = std::max(high, colour.channel[c]);
            }
            if (high - low > best_range) {
                best_range = high - low;
                best_channel = c;
            }
        }
        return {best_channel, best_range};
    }

    [[nodiscard]] std::int64_t population() const {
        std::int64_t total = 0;
        for (const auto& colour : colours) total += colour.weight;
        return total;
    }

    [[nodiscard]] QRgb mean() const {
        std::array<std::int64_t, 3> sum{};
        const std::int64_t total = population();
        for (const auto& colour : colours)
            for (int c = 0; c < 3; ++c) sum[c] += colour.channel[c] * colour.weight;
        return qRgb(static_cast<int>((sum[0] + total / 2) / total), static_cast<int>((sum[1] + total / 2) / total),
                    static_cast<int>((sum[2] + total / 2) / total));
    }
};

int distance(QRgb a, int r, int g, int b) {
    // Weighted so that errors in green, to which the eye is most sensitive, count most.
    const int dr = qRed(a) - r;
    const int dg = qGreen(a) - g;
    const int db = qBlue(a) - b;
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

bool contains(const std::vector<QRgb>& colours, QRgb colour) {
    return std::find(colours.begin(), colours.end(), colour) != colours.end();
}

}  // namespace

std::vector<QRgb> median_cut_palette(const QImage& image, int size, const std::vector<QRgb>& fixed) {
    std::vector<QRgb> palette;
    for (QRgb colour : fixed)
        if (!contains(palette, qRgb(qRed(colour), qGreen(colour), qBlue(colour))))
            palette.push_back(qRgb(qRed(colour), qGreen(colour), qBlue(colour)));

    // A histogram keeps the result independent of pixel order and fast on large pictures.
    std::map<QRgb, std::int64_t> histogram;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) == 255 && !contains(palette, line[x] | 0xff000000u)) ++histogram[line[x] | 0xff000000u];
    }
    const int free_entries = size - static_cast<int>(palette.size());
    if (free_entries <= 0 || histogram.empty()) return palette;
    if (static_cast<int>(histogram.size()) <= free_entries) {
        for (const auto& [colour, count] : histogram) palette.push_back(colour);
        return palette;
    }

    std::vector<Box> boxes(1);
    for (const auto& [colour, count] : histogram)
        boxes[0].colours.push_back({{qRed(colour), qGreen(colour), qBlue(colour)}, count});
    while (static_cast<int>(boxes.size()) < free_entries) {
        // Split the box where a split gains most: wide and heavily populated.
        int chosen = -1;
        double best_score = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].colours.size() < 2) continue;
            const auto [channel, range] = boxes[i].widest();
            const double score = static_cast<double>(range) * std::sqrt(static_cast<double>(boxes[i].population()));
            if (score > best_score) {
                best_score = score;
                chosen = static_cast<int>(i);
            }
        }
        if (chosen < 0) break;
        Box& box = boxes[chosen];
        const int channel = box.widest().first;
        std::sort(box.colours.begin(), box.colours.end(), [channel](const auto& a, const auto& b) {
            if (a.channel[channel] != b.channel[channel]) return a.channel[channel] < b.channel[channel];
            return a.channel < b.channel;
        });
        const std::int64_t half = box.population() / 2;
        std::int64_t running = 0;
        std::size_t cut = 1;
        for (std::size_t i = 0; i + 1 < box.colours.size(); ++i) {
            running += box.colours[i].weight;
            cut = i + 1;
            if (running >= half) break;
        }
        Box upper;
        upper.colours.assign(box.colours.begin() + static_cast<std::ptrdiff_t>(cut), box.colours.end());
        box.colours.resize(cut);
        boxes.push_back(std::move(upper));
    }
    for (const Box& box : boxes) {
        const QRgb colour = box.mean();
        if (!contains(palette, colour)) palette.push_back(colour);
    }
    return palette;
}

IndexedImage map_to_palette(const QImage& image, const std::vector<QRgb>& palette, bool dither,
                            const std::vector<QRgb>& exact_only) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    IndexedImage out;
    out.width = rgb.width();
    out.height = rgb.height();
    out.palette = palette;
    out.indices.assign(static_cast<std::size_t>(out.width) * out.height, 0);

    std::vector<bool> reserved(palette.size());
    for (std::size_t i = 0; i < palette.size(); ++i) reserved[i] = contains(exact_only, palette[i] | 0xff000000u);

    // Error rows for the current and the next line, with one guard cell at each end.
    std::vector<std::array<int, 3>> current(out.width + 2, {0, 0, 0});
    std::vector<std::array<int, 3>> next(out.width + 2, {0, 0, 0});
    for (int y = 0; y < out.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        // Alternate directions so that the diffused error leaves no diagonal drift.
        const bool leftwards = dither && (y % 2 == 1);
        for (int step = 0; step < out.width; ++step) {
            const int x = leftwards ? out.width - 1 - step : step;
            const QRgb source = line[x] | 0xff000000u;
            int chosen = -1;
            for (std::size_t i = 0; i < palette.size(); ++i)
                if (reserved[i] && (palette[i] | 0xff000000u) == source) chosen = static_cast<int>(i);
            std::array<int, 3> wanted{qRed(source), qGreen(source), qBlue(source)};
            const bool diffuse = dither && chosen < 0;
            if (diffuse)
                for (int c = 0; c < 3; ++c) wanted[c] = std::clamp(wanted[c] + current[x + 1][c] / 16, 0, 255);
            if (chosen < 0) {
                int best = std::numeric_limits<int>::max();
                for (std::size_t i = 0; i < palette.size(); ++i) {
                    if (reserved[i]) continue;
                    const int d = distance(palette[i], wanted[0], wanted[1], wanted[2]);
                    if (d < best) {
                        best = d;
                        chosen = static_cast<int>(i);
                    }
                }
                if (chosen < 0) chosen = 0;
            }
            out.indices[y * out.width + x] = static_cast<std::uint8_t>(chosen);
            if (!diffuse) continue;
            const QRgb got = palette[chosen];
            const std::array<int, 3> error{wanted[0] - qRed(got), wanted[1] - qGreen(got), wanted[2] - qBlue(got)};
            const int ahead = leftwards ? -1 : 1;
            for (int c = 0; c < 3; ++c) {
                current[x + 1 + ahead][c] += error[c] * 7;
                next[x + 1 - ahead][c] += error[c] * 3;
                next[x + 1][c] += error[c] * 5;
                next[x + 1 + ahead][c] += error[c] * 1;
            }
        }
        std::swap(current, next);
        std::fill(next.begin(), next.end(), std::array<int, 3>{0, 0, 0});
    }
    return out;
}
