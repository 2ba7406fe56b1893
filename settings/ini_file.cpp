#include "settings/ini_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "common/text.h"

namespace {

constexpr std::string_view UTF8_BYTE_ORDER_MARK = "\xEF\xBB\xBF";

std::string_view trim(std::string_view text) { return text::trim_chars(text, text::BLANKS); }

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// What one line of the file is: a section header, a key line or anything
// else (comments, blanks and text we do not understand).
struct Line {
    enum class Kind { SECTION, KEY, OTHER };
    Kind kind = Kind::OTHER;
    std::string_view name;   // section or key name, blanks dropped
    std::string_view value;  // text after '=', as it stands
};

Line classify(std::string_view text, bool first_line) {
    if (first_line && text.starts_with(UTF8_BYTE_ORDER_MARK)) {
        text.remove_prefix(UTF8_BYTE_ORDER_MARK.size());
    }
    const std::string_view body = trim(text);
    if (body.empty() || body.front() == ';') {
        return {};
    }
    if (body.front() == '[') {
        const auto close = body.find(']');
        if (close == std::string_view::npos) {
            return {};
        }
        return {Line::Kind::SECTION, trim(body.substr(1, close - 1)), {}};
    }
    const auto equals = body.find('=');
    if (equals == std::string_view::npos) {
        return {};
    }
    const std::string_view key = trim(body.substr(0, equals));
    if (key.empty()) {
        return {};
    }
    return {Line::Kind::KEY, key, body.substr(equals + 1)};
}

Line classify_at(const std::vector<std::string>& lines, std::size_t index) {
    return classify(lines[index], index == 0);
}

// Index of the first header of the section, if there is one.
std::optional<std::size_t> find_section(const std::vector<std::string>& lines, std::string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line line = classify_at(lines, i);
        if (line.kind == Line::Kind::SECTION && equal_ignoring_case(line.name, section)) {
            return i;
        }
    }
    return std::nullopt;
}

// Index one past the last line of the section whose header is at header.
std::size_t section_end(const std::vector<std::string>& lines, std::size_t header) {
    std::size_t i = header + 1;
    while (i < lines.size() && classify_at(lines, i).kind != Line::Kind::SECTION) {
        ++i;
    }
    return i;
}

std::optional<std::size_t> find_key(const std::vector<std::string>& lines, std::size_t header, std::string_view key) {
    const std::size_t end = section_end(lines, header);
    for (std::size_t i = header + 1; i < end; ++i) {
        const Line line = classify_at(lines, i);
        if (line.kind == Line::Kind::KEY && equal_ignoring_case(line.name, key)) {
            return i;
        }
    }
    return std::nullopt;
}

// A line break inside a name or value would split its line and turn the rest
// into a line of its own, so each one is written as a blank instead.
std::string single_line(std::string_view text) {
    std::string out(text);
    std::ranges::replace(out, '\r', ' ');
    std::ranges::replace(out, '\n', ' ');
    return out;
}

// Reads a leading integer: an optional sign, then decimal digits, or
// hexadecimal digits after 0x / 0X. Text after the digits is ignored
// ("12abc" reads as 12); no digits at all, or a number that does not fit,
// reads as nothing.
std::optional<long> parse_integer(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    unsigned long long magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (error != std::errc{} || end == text.data()) {
        return std::nullopt;
    }
    if (negative) {
        if (magnitude > static_cast<unsigned long long>(LONG_MAX) + 1) {
            return std::nullopt;
        }
        return static_cast<long>(0 - magnitude);
    }
    if (magnitude > static_cast<unsigned long long>(LONG_MAX)) {
        return std::nullopt;
    }
    return static_cast<long>(magnitude);
}

void set_error(std::string* error, const std::string& what, int error_number) {
    if (error != nullptr) {
        *error = what + ": " + std::strerror(error_number);
    }
}

// The permission bits a newly created file gets from this process's umask.
mode_t new_file_mode() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("Umask:")) {
            const unsigned long mask = std::strtoul(line.c_str() + 6, nullptr, 8);
            return static_cast<mode_t>(0666 & ~mask);
        }
    }
    return 0644;
}

// Writes all of data, going on after short writes and interruptions.
bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string directory_of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

IniFile IniFile::load(const std::string& path) {
    // Not blocking on open keeps a FIFO of that name from hanging the reader;
    // anything but a regular file reads as empty.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    struct stat status {};
    std::string text;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        char buffer[8192];
        for (;;) {
            const ssize_t count = ::read(fd, buffer, sizeof buffer);
            if (count > 0) {
                text.append(buffer, static_cast<std::size_t>(count));
            } else if (count == 0) {
                break;
            } else if (errno != EINTR) {
                text.clear();
                break;
            }
        }
    }
    ::close(fd);
    return parse(text);
}

IniFile IniFile::parse(std::string_view text) {
    IniFile file;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            file.lines_.emplace_back(text.substr(start));
            break;
        }
        file.lines_.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') {
            ++start;
        }
    }
    return file;
}

std::optional<std::string> IniFile::read_raw(std::string_view section, std::string_view key) const {
    const auto header = find_section(lines_, section);
    if (!header) {
        return std::nullopt;
    }
    const auto index = find_key(lines_, *header, key);
    if (!index) {
        return std::nullopt;
    }
    std::string_view value = trim(classify_at(lines_, *index).value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value.substr(0, MAX_VALUE_LENGTH));
}

std::string IniFile::read_string(std::string_view section, std::string_view key, std::string_view fallback) const {
    auto value = read_raw(section, key);
    return value ? std::move(*value) : std::string(fallback);
}

std::optional<long> IniFile::read_number(std::string_view section, std::string_view key) const {
    const auto value = read_raw(section, key);
    if (!value) {
        return std::nullopt;
    }
    return parse_integer(*value);
}

long IniFile::read_integer(std::string_view section, std::string_view key, long fallback) const {
    return read_number(section, key).value_or(fallback);
}

bool IniFile::read_bool(std::string_view section, std::string_view key, bool fallback) const {
    const auto number = read_number(section, key);
    return number ? *number != 0 : fallback;
}

void IniFile::write_string(std::string_view section, std::string_view key, std::string_view value) {
    const std::string clean_value = single_line(value);
    const auto header = find_section(lines_, section);
    if (!header) {
        // A new section is set off from the text before it by one blank line.
        if (!lines_.empty() && !trim(lines_.back()).empty()) {
            lines_.emplace_back();
        }
        std::string header_line(1, '[');
        header_line += single_line(section);
        header_line += ']';
        lines_.push_back(std::move(header_line));
        lines_.push_back(single_line(key) + "=" + clean_value);
        return;
    }
    if (const auto index = find_key(lines_, *header, key)) {
        // The key keeps the spelling it has in the file.
        const std::string name(classify_at(lines_, *index).name);
        lines_[*index] = name + "=" + clean_value;
        return;
    }
    std::size_t insert_at = *header + 1;
    const std::size_t end = section_end(lines_, *header);
    for (std::size_t i = *header + 1; i < end; ++i) {
        if (classify_at(lines_, i).kind == Line::Kind::KEY) {
            insert_at = i + 1;
        }
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert_at), single_line(key) + "=" + clean_value);
}

void IniFile::write_integer(std::string_view section, std::string_view key, long value) {
    write_string(section, key, std::to_string(value));
}

void IniFile::write_bool(std::string_view section, std::string_view key, bool value) {
    write_string(section, key, value ? "1" : "0");
}

std::string IniFile::text() const {
    std::string out;
    for (const auto& line : lines_) {
        out += line;
        out += '\n';
    }
    return out;
}

bool IniFile::save(const std::string& path, std::string* error) const {
    if (path.empty()) {
        if (error != nullptr) {
            *error = "no file name given";
        }
        return false;
    }
    // A settings file that is a symbolic link stays one: the file it points
    // to is the one replaced.
    std::string target = path;
    struct stat old_status {};
    if (::lstat(path.c_str(), &old_status) == 0 && S_ISLNK(old_status.st_mode)) {
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
    }
    const bool old_exists = ::stat(target.c_str(), &old_status) == 0;
    if (old_exists && S_ISDIR(old_status.st_mode)) {
        set_error(error, "cannot replace " + target, EISDIR);
        return false;
    }

    std::string temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        set_error(error, "cannot create a file in " + directory_of(target), errno);
        return false;
    }
    const auto fail = [&](const std::string& what, int error_number) {
        ::close(fd);
        ::unlink(temporary.c_str());
        set_error(error, what, error_number);
        return false;
    };
    const mode_t mode = old_exists ? (old_status.st_mode & 07777) : new_file_mode();
    if (::fchmod(fd, mode) != 0) {
        return fail("cannot set the permissions of " + temporary, errno);
    }
    if (!write_all(fd, text())) {
        return fail("cannot write " + temporary, errno);
    }
    if (::fsync(fd) != 0) {
        return fail("cannot write " + temporary, errno);
    }
    if (::close(fd) != 0) {
        const int close_error = errno;
        ::unlink(temporary.c_str());
        set_error(error, "cannot write " + temporary, close_error);
        return false;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int rename_error = errno;
        ::unlink(temporary.c_str());
        set_error(error, "cannot replace " + target, rename_error);
        return false;
    }
    // The new name only lasts a crash once the directory itself is on disk.
    const int directory = ::open(directory_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    return true;
}
