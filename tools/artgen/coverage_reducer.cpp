#include "coverage_reducer.h"

#include <array>

QImage reduce_coverage(const QImage& supersampled, int factor, double min_coverage) {
    const QImage source = supersampled.convertToFormat(QImage::Format_ARGB32);
    const int width = source.width() / factor;
    const int height = source.height() / factor;
    QImage out(width, height, QImage::Format_RGB32);
    const int samples = factor * factor;
    for (int y = 0; y < height; ++y) {
        auto* out_line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            std::array<long, 3> sum{};
            long covered = 0;
            for (int sy = 0; sy < factor; ++sy) {
                const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y * factor + sy));
                for (int sx = 0; sx < factor; ++sx) {
                    const QRgb sample = line[x * factor + sx];
                    if (qAlpha(sample) < 128) continue;
                    ++covered;
                    sum[0] += qRed(sample);
                    sum[1] += qGreen(sample);
                    sum[2] += qBlue(sample);
                }
            }
            if (covered == 0 || static_cast<double>(covered) < min_coverage * samples) {
                out_line[x] = TRANSPARENT_WHITE;
                continue;
            }
            int r = static_cast<int>((sum[0] + covered / 2) / covered);
            int g = static_cast<int>((sum[1] + covered / 2) / covered);
            int b = static_cast<int>((sum[2] + covered / 2) / covered);
            if (r == 255 && g == 255 && b == 255) r = g = b = 254;
            out_line[x] = qRgb(r, g, b);
        }
    }
    return out;
}
