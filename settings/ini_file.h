#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A settings file in the private-profile format: [section] lines and
// key=value lines. Section and key names match whatever their letter case.
// Reading drops blanks around a value and one pair of surrounding single or
// double quotes, and keeps at most 2,047 characters. Writing replaces a key's
// line where it stands, or adds it at the end of its section; a missing
// section goes at the end. Lines we do not know stay as they were.
class IniFile {
public:
    static constexpr std::size_t MAX_VALUE_LENGTH = 2047;

    IniFile() = default;
    // Reads the file; a missing or unreadable file reads as empty.
    static IniFile load(const std::string& path);
    static IniFile parse(std::string_view text);

    [[nodiscard]] std::optional<std::string> read_raw(std::string_view section, std::string_view key) const;
    [[nodiscard]] std::string read_string(std::string_view section, std::string_view key,
                                          std::string_view fallback) const;
    // Decimal, or hexadecimal after 0x / 0X; text after a leading number is
    // ignored. Nothing for a missing key or a value with no leading number.
    [[nodiscard]] std::optional<long> read_number(std::string_view section, std::string_view key) const;
    // read_number, with the fallback for a missing key or a value that is no number.
    [[nodiscard]] long read_integer(std::string_view section, std::string_view key, long fallback) const;
    // Any integer other than 0 is true.
    [[nodiscard]] bool read_bool(std::string_view section, std::string_view key, bool fallback) const;

    void write_string(std::string_view section, std::string_view key, std::string_view value);
    void write_integer(std::string_view section, std::string_view key, long value);
    void write_bool(std::string_view section, std::string_view key, bool value);  // 1 or 0

    [[nodiscard]] std::string text() const;  // the whole file as it would be written

    // Writes the whole file at once: a temporary file beside it, then a
    // rename, so the file on disk is always the old one or the new one.
    // On failure returns false, leaves the old file and puts the reason in error.
    [[nodiscard]] bool save(const std::string& path, std::string* error = nullptr) const;

private:
    std::vector<std::string> lines_;  // without line ends
};
