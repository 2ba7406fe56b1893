// A readme file's bytes through the decoding the readme window does: the
// result is always valid UTF-8, UTF-8 input passes unchanged, the validity
// test agrees with the C library's converter, and line breaks normalise.
#include <errno.h>
#include <iconv.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "windows/text_decoding.h"
#include "fuzz_require.h"

namespace {

// glibc's converter refuses exactly what strict UTF-8 refuses: overlong forms,
// surrogates, values past U+10FFFF and cut sequences.
bool converter_accepts(std::string_view bytes) {
    static const iconv_t converter = iconv_open("UTF-32LE", "UTF-8");
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::string in(bytes);
    char* from = in.data();
    std::size_t left = in.size();
    char out[4096];
    while (left > 0) {
        char* to = out;
        std::size_t room = sizeof out;
        if (iconv(converter, &from, &left, &to, &room) == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
    }
    return true;
}

std::size_t code_points(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

std::string without_line_ends(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool valid = text_decoding::is_valid_utf8(bytes);
    FUZZ_REQUIRE(valid == converter_accepts(bytes));

    const std::string cp1251 = text_decoding::cp1251_to_utf8(bytes);
    FUZZ_REQUIRE(text_decoding::is_valid_utf8(cp1251));
    FUZZ_REQUIRE(code_points(cp1251) == bytes.size());

    const std::string text = text_decoding::readme_text_to_utf8(bytes);
    FUZZ_REQUIRE(text_decoding::is_valid_utf8(text));
    if (valid) {
        FUZZ_REQUIRE(text == (bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes));
    } else {
        FUZZ_REQUIRE(text == cp1251);
    }

    const std::string lines = text_decoding::normalize_line_breaks(text);
    FUZZ_REQUIRE(lines.find('\r') == std::string::npos);
    FUZZ_REQUIRE(text_decoding::normalize_line_breaks(lines) == lines);
    FUZZ_REQUIRE(without_line_ends(lines) == without_line_ends(text));
    FUZZ_REQUIRE(text_decoding::is_valid_utf8(lines));
    return 0;
}
