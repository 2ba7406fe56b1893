// Any bytes as a JPEG picture: a picture comes back whole (its size matches
// its pixels) and the same every time, or nothing comes back with a reason.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "windows/jpeg_decoder.h"
#include "fuzz_require.h"

namespace {

// Decoding twice shows pixels that depend on memory left uninitialised;
// done for small pictures only, to keep the runs fast.
constexpr std::size_t REDECODE_PIXELS = 1 << 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto picture = decode_jpeg(bytes, &error);
    if (!picture) {
        FUZZ_REQUIRE(!error.empty());
        return 0;
    }
    FUZZ_REQUIRE(picture->width > 0 && picture->height > 0);
    const std::size_t pixels = std::size_t(picture->width) * std::size_t(picture->height);
    FUZZ_REQUIRE(picture->rgb.size() == pixels * 3);
    if (pixels <= REDECODE_PIXELS) {
        const auto again = decode_jpeg(bytes);
        FUZZ_REQUIRE(again && again->rgb == picture->rgb);
    }
    return 0;
}
