// A settings file as anyone may have written it, then one value written into
// it and read back: the file keeps every line it had, a written value reads
// back as written, and no other value changes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/ini_file.h"
#include "fuzz_require.h"

namespace {

std::string without_line_ends(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// A name the file can hold on its own line and find again: one line,
// without blanks around it, and without the character that would end it.
bool is_clean_name(std::string_view name, std::string_view enders) {
    if (name.empty() || name.find_first_of("\r\n") != std::string_view::npos) return false;
    if (name.front() == ' ' || name.front() == '\t' || name.back() == ' ' || name.back() == '\t') return false;
    return name.find_first_of(enders) == std::string_view::npos;
}

// The value as reading gives it back: line breaks become blanks, blanks
// around it and one pair of quotes go, and it keeps 2,047 characters.
std::string as_read_back(std::string value) {
    for (char& c : value)
        if (c == '\r' || c == '\n') c = ' ';
    const std::size_t first = value.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    value = value.substr(first, value.find_last_not_of(" \t") - first + 1);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value.substr(0, IniFile::MAX_VALUE_LENGTH);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(40);
    const std::string key = input.ConsumeRandomLengthString(40);
    const std::string other_key = input.ConsumeRandomLengthString(40);
    const std::string value = input.ConsumeRandomLengthString(2100);
    const long number = input.ConsumeIntegral<long>();
    const std::string text = input.ConsumeRemainingBytesAsString();

    const IniFile file = IniFile::parse(text);
    const std::string written = file.text();
    FUZZ_REQUIRE(without_line_ends(written) == without_line_ends(text));
    FUZZ_REQUIRE(IniFile::parse(written).text() == written);
    for (const std::string& name : {key, other_key}) {
        const auto read = file.read_raw(section, name);
        FUZZ_REQUIRE(!read || read->size() <= IniFile::MAX_VALUE_LENGTH);
        FUZZ_REQUIRE(read == IniFile::parse(written).read_raw(section, name));
    }

    // A key line is "name=value"; a header is "[name]"; ';' or '[' first make other lines.
    const bool clean = is_clean_name(section, "]") && is_clean_name(key, "=") && key.front() != ';' &&
                       key.front() != '[' && section.front() != ';';
    if (!clean) return 0;
    const auto other_before = file.read_raw(section, other_key);

    IniFile changed = file;
    changed.write_string(section, key, value);
    FUZZ_REQUIRE(changed.read_raw(section, key) == as_read_back(value));
    FUZZ_REQUIRE(IniFile::parse(changed.text()).read_raw(section, key) == as_read_back(value));
    if (!equal_ignoring_case(key, other_key)) FUZZ_REQUIRE(changed.read_raw(section, other_key) == other_before);

    changed.write_integer(section, key, number);
    FUZZ_REQUIRE(changed.read_integer(section, key, number == 0 ? 1 : 0) == number);
    FUZZ_REQUIRE(changed.read_bool(section, key, number == 0) == (number != 0));
    return 0;
}
