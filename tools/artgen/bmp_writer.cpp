#include "bmp_writer.h"

#include <QSaveFile>

namespace {

constexpr int FILE_HEADER_SIZE = 14;
constexpr int INFO_HEADER_SIZE = 40;
// 72 dots per inch, in dots per metre.
constexpr std::int32_t PIXELS_PER_METRE = 2835;

void put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xff));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xff));
}

int row_stride(int width, int bits) { return ((width * bits + 31) / 32) * 4; }

// Both headers; the palette (if any) and the pixel rows follow them.
std::vector<std::uint8_t> headers(int width, int height, int bits, int palette_entries) {
    const int palette_bytes = palette_entries * 4;
    const int image_bytes = row_stride(width, bits) * height;
    const int offset = FILE_HEADER_SIZE + INFO_HEADER_SIZE + palette_bytes;
    std::vector<std::uint8_t> out;
    out.reserve(offset + image_bytes);
    out.push_back('B');
    out.push_back('M');
    put32(out, static_cast<std::uint32_t>(offset + image_bytes));
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(offset));
    put32(out, INFO_HEADER_SIZE);
    put32(out, static_cast<std::uint32_t>(width));
    // A positive height means the rows are stored bottom-up.
    put32(out, static_cast<std::uint32_t>(height));
    put16(out, 1);
    put16(out, static_cast<std::uint16_t>(bits));
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(image_bytes));
    put32(out, PIXELS_PER_METRE);
    put32(out, PIXELS_PER_METRE);
    put32(out, static_cast<std::uint32_t>(palette_entries));
    put32(out, 0);
    return out;
}

}  // namespace

std::vector<std::uint8_t> encode_indexed_bmp(const IndexedImage& image, int bits) {
    if (bits != 4 && bits != 8) return {};
    const std::size_t capacity = std::size_t{1} << bits;
    if (image.width <= 0 || image.height <= 0 || image.palette.empty() || image.palette.size() > capacity ||
        image.indices.size() != static_cast<std::size_t>(image.width) * image.height)
        return {};
    for (std::uint8_t index : image.indices)
        if (index >= image.palette.size()) return {};

    // The full table is written so that readers ignoring the used-colours count still work.
    std::vector<std::uint8_t> out = headers(image.width, image.height, bits, static_cast<int>(capacity));
    for (std::size_t i = 0; i < capacity; ++i) {
        const QRgb colour = i < image.palette.size() ? image.palette[i] : qRgb(0, 0, 0);
        out.push_back(static_cast<std::uint8_t>(qBlue(colour)));
        out.push_back(static_cast<std::uint8_t>(qGreen(colour)));
        out.push_back(static_cast<std::uint8_t>(qRed(colour)));
        out.push_back(0);
    }
    const int stride = row_stride(image.width, bits);
    for (int y = image.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t index = image.indices[y * image.width + x];
            if (bits == 8)
                row[x] = index;
            else
                row[x / 2] |= (x % 2 == 0) ? static_cast<std::uint8_t>(index << 4) : index;
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<std::uint8_t> encode_rgb_bmp(const QImage& image) {
    if (image.isNull()) return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::vector<std::uint8_t> out = headers(rgb.width(), rgb.height(), 24, 0);
    const int stride = row_stride(rgb.width(), 24);
    for (int y = rgb.height() - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < rgb.width(); ++x) {
            row[3 * x] = static_cast<std::uint8_t>(qBlue(line[x]));
            row[3 * x + 1] = static_cast<std::uint8_t>(qGreen(line[x]));
            row[3 * x + 2] = static_cast<std::uint8_t>(qRed(line[x]));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

bool write_file(const QString& path, const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) return false;
    // A failed run leaves the previous file in place rather than a truncated one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size) return false;
    return file.commit();
}
