#pragma once

#include <string>
#include <string_view>

namespace text_decoding {

[[nodiscard]] bool is_valid_utf8(std::string_view bytes);
// Code page 1251 bytes to UTF-8 (bytes below 128 unchanged).
[[nodiscard]] std::string cp1251_to_utf8(std::string_view bytes);
// UTF-8 as it is when valid, otherwise read as code page 1251.
[[nodiscard]] std::string readme_text_to_utf8(std::string_view bytes);
// Every CR LF, lone LF and lone CR becomes one "\n".
[[nodiscard]] std::string normalize_line_breaks(std::string_view text);

}  // namespace text_decoding
