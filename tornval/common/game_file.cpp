#include "common/game_file.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "common/atomic_file.h"

namespace tornval {

bool read_game_file(const std::string& path, std::size_t max_bytes, std::string& text, std::string& error) {
    std::error_code code;
    if (!std::filesystem::is_regular_file(path, code)) {
        error = "cannot read " + path;
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, code);
    if (code) {
        error = "cannot read " + path;
        return false;
    }
    if (size > max_bytes) {
        error = path + " is too large for a saved game";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad() || text.size() > max_bytes) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

bool write_game_file(const std::string& path, std::string_view text, std::string& error) {
    return write_file_atomically(
        path, path + ".tmp",
        [&](std::ostream& file) { file.write(text.data(), static_cast<std::streamsize>(text.size())); }, error);
}

std::string known_tag_value(std::string_view value) {
    return value.find_first_not_of("? ") == std::string_view::npos ? std::string() : std::string(value);
}

std::string today_as_tag() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y.%m.%d", &local);
    return text;
}

}  // namespace tornval
