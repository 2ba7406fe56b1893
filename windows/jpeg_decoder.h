#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Decodes a JPEG picture with libjpeg's decompression interface. A damaged
// or truncated picture gives nothing and an error text; it never ends the
// program (libjpeg's default error handler would call exit).
struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3 bytes, row by row
};

[[nodiscard]] std::optional<DecodedPicture> decode_jpeg(std::string_view bytes, std::string* error = nullptr);
