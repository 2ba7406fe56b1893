#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// The bits of an icon: a PNG file with 8-bit red, green, blue and alpha.
inline constexpr int PNG_WITH_ALPHA = 32;

// One file of the board program's artwork, encoded and ready to write.
struct ArtworkFile {
    QString name;
    int width;
    int height;
    // Bits per pixel stored in a bitmap file; 0 for the JPEG emblem;
    // PNG_WITH_ALPHA for the icons.
    int bits;
    std::vector<std::uint8_t> bytes;
};

// Every picture of the board program, generated afresh; the same bytes on every run.
[[nodiscard]] std::vector<ArtworkFile> generate_artwork();

// Checks that the file reads back with its intended size and depth; empty on
// success, otherwise what is wrong.
[[nodiscard]] QString verify_artwork_file(const QString& path, const ArtworkFile& expected);

// Writes the files into directory and reads each back; returns the problems
// found, empty when all went well.
[[nodiscard]] QStringList write_artwork(const QString& directory, const std::vector<ArtworkFile>& files);
