#pragma once

#include "indexed_image.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

// Writes Windows bitmaps with a BITMAPINFOHEADER, rows stored bottom-up and
// padded to four bytes, in the depths the board program's pictures use.

// Encodes a palette picture at 4 or 8 bits per pixel; empty when the palette
// does not fit the depth, an index lies outside the palette or the size is bad.
[[nodiscard]] std::vector<std::uint8_t> encode_indexed_bmp(const IndexedImage& image, int bits);

// Encodes a picture at 24 bits per pixel (alpha ignored); empty for a null image.
[[nodiscard]] std::vector<std::uint8_t> encode_rgb_bmp(const QImage& image);

// Writes the bytes to path; false when the file cannot be written completely.
[[nodiscard]] bool write_file(const QString& path, const std::vector<std::uint8_t>& bytes);
