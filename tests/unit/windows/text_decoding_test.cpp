#include "windows/text_decoding.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

namespace {

using namespace std::string_literals;
using text_decoding::cp1251_to_utf8;
using text_decoding::is_valid_utf8;
using text_decoding::normalize_line_breaks;
using text_decoding::readme_text_to_utf8;

struct Utf8Case {
    const char* name;
    std::string bytes;
    bool valid;
};

TEST(TextDecoding, Utf8ValidityFollowsTheEncodingRules) {
    const Utf8Case CASES[] = {
        {"empty", "", true},
        {"plain ASCII", "readme 1.0\n", true},
        {"NUL byte", "a\0b"s, true},
        {"two bytes (e acute)", "caf\xC3\xA9", true},
        {"three bytes (euro sign)", "\xE2\x82\xAC", true},
        {"four bytes (emoji)", "\xF0\x9F\x98\x80", true},
        {"highest code point U+10FFFF", "\xF4\x8F\xBF\xBF", true},
        {"last before surrogates U+D7FF", "\xED\x9F\xBF", true},
        {"first after surrogates U+E000", "\xEE\x80\x80", true},
        {"Cyrillic", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", true},
        {"overlong slash in two bytes", "\xC0\xAF", false},
        {"overlong with lead C1", "\xC1\xBF", false},
        {"overlong in three bytes", "\xE0\x80\xAF", false},
        {"overlong in four bytes", "\xF0\x80\x80\xAF", false},
        {"high surrogate U+D800", "\xED\xA0\x80", false},
        {"low surrogate U+DFFF", "\xED\xBF\xBF", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", false},
        {"lead byte FF", "a\xFF", false},
        {"lone continuation byte", "a\x80z", false},
        {"sequence cut at the end", "ok\xE2\x82", false},
        {"ASCII where a continuation belongs", "\xE2\x28\xA1", false},
        {"code page 1251 text", "\xCF\xF0\xE8\xE2\xE5\xF2", false},
    };
    for (const auto& c : CASES) {
        EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.name;
    }
}

struct Cp1251Case {
    std::string bytes;
    std::string utf8;
};

TEST(TextDecoding, Cp1251BytesBecomeTheirCharacters) {
    const Cp1251Case CASES[] = {
        {"plain text 123\n", "plain text 123\n"},
        {"\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
        {"\xC0\xDF\xE0\xFF", "АЯая"},
        {"\xA8\xB8", "Ёё"},
        {"\xB9 5", "№ 5"},
        {"\x88", "€"},
        {"\xAB\xBB", "«»"},
        {"\x96\x97", "–—"},
        {"\xA5\xB4", "Ґґ"},
        {"\x80\x81\x8A\x8F", "ЂЃЉЏ"},
        {"\xA0", "\u00A0"},
        {"\x98", "\uFFFD"},
    };
    for (const auto& c : CASES) {
        EXPECT_EQ(cp1251_to_utf8(c.bytes), c.utf8) << c.utf8;
    }
}

// glibc's own code page 1251 converter serves as an independent reference
// for every byte; it knows no character for 0x98 either.
TEST(TextDecoding, Cp1251TableAgreesWithTheSystemConverterForEveryByte) {
    iconv_t converter = iconv_open("UTF-8", "CP1251");
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
    for (int byte = 0x01; byte <= 0xFF; ++byte) {
        if (byte == 0x98) {
            continue;
        }
        char in[1] = {static_cast<char>(byte)};
        char out[8] = {};
        char* in_pointer = in;
        char* out_pointer = out;
        std::size_t in_left = 1;
        std::size_t out_left = sizeof out;
        ASSERT_NE(iconv(converter, &in_pointer, &in_left, &out_pointer, &out_left), static_cast<std::size_t>(-1))
            << "byte " << byte;
        EXPECT_EQ(cp1251_to_utf8(std::string(1, static_cast<char>(byte))), std::string(out, out_pointer))
            << "byte " << byte;
    }
    iconv_close(converter);
}

TEST(TextDecoding, Cp1251OutputIsAlwaysValidUtf8) {
    std::string every_byte;
    for (int byte = 0; byte <= 0xFF; ++byte) {
        every_byte += static_cast<char>(byte);
    }
    EXPECT_TRUE(is_valid_utf8(cp1251_to_utf8(every_byte)));
}

TEST(TextDecoding, ReadmeTextKeepsUtf8AndReadsAnythingElseAsCp1251) {
    const Cp1251Case CASES[] = {
        {"ASCII only\n", "ASCII only\n"},
        {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "Привет"},
        {"\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
        // One invalid sequence makes the whole file code page 1251.
        {"\xD0\x9F \xCF", "Рџ П"},
        {"\xEF\xBB\xBFwith byte order mark", "with byte order mark"},
        {"", ""},
    };
    for (const auto& c : CASES) {
        EXPECT_EQ(readme_text_to_utf8(c.bytes), c.utf8) << c.utf8;
    }
}

TEST(TextDecoding, EveryKindOfLineBreakBecomesOneNewline) {
    const Cp1251Case CASES[] = {
        {"", ""},
        {"one line", "one line"},
        {"a\r\nb", "a\nb"},
        {"a\nb", "a\nb"},
        {"a\rb", "a\nb"},
        {"a\r\n\r\nb", "a\n\nb"},
        {"a\n\rb", "a\n\nb"},
        {"a\r\r\nb", "a\n\nb"},
        {"a\r", "a\n"},
        {"\r\n", "\n"},
        {"x\ry\nz\r\nw", "x\ny\nz\nw"},
    };
    for (const auto& c : CASES) {
        EXPECT_EQ(normalize_line_breaks(c.bytes), c.utf8) << testing::PrintToString(c.bytes);
    }
}

}  // namespace
