/*
 * Checks decode_jpeg on fixture pictures and on deliberately damaged copies of them. Good pictures
 * must give the right size and tightly packed RGB bytes, and damaged ones an empty result with a
 * reason in the error text. The damage is placed by two helpers that search the byte stream for
 * the frame header and for the start of the pixel data, so it hits the intended spot whatever the
 * length of the headers before it.
 */
#include "windows/jpeg_decoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string read_fixture(const std::string& name) {
    // The fixtures are found beside this source file, so the working directory of the test run
    // does not matter.
    const auto path = std::filesystem::path(__FILE__).parent_path() / "data" / name;
    std::ifstream in(path, std::ios::binary);
    // A fatal ASSERT cannot be used in a function that returns a value. A missing fixture is
    // recorded as a failure and yields an empty string.
    EXPECT_TRUE(in) << "missing fixture " << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Rgb {
    int r, g, b;
};

Rgb pixel_at(const DecodedPicture& picture, int x, int y) {
    // Rows follow each other without padding, three bytes a pixel: in a picture 89 wide, pixel
    // (20, 60) starts at (60*89 + 20)*3 = 16080. Nothing checks the range here, so callers compare
    // the size of rgb first.
    const auto at = (static_cast<std::size_t>(y) * picture.width + x) * 3;
    return {picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2]};
}

// Lossy compression moves colours a little; a pure colour stays near itself.
void expect_near(Rgb actual, Rgb expected) {
    // For a full channel of 255 this accepts 231 and above, for an empty one up to 24.
    constexpr int TOLERANCE = 24;
    EXPECT_NEAR(actual.r, expected.r, TOLERANCE);
    EXPECT_NEAR(actual.g, expected.g, TOLERANCE);
    EXPECT_NEAR(actual.b, expected.b, TOLERANCE);
}

// Position of the frame header (baseline or progressive) of a JPEG stream.
std::size_t frame_header_offset(const std::string& bytes) {
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        // Plain char may be signed, and then the byte 0xFF would compare as -1; hence the casts.
        // 0xC0 marks a baseline frame and 0xC2 a progressive one.
        if (static_cast<unsigned char>(bytes[i]) == 0xFF &&
            (static_cast<unsigned char>(bytes[i + 1]) == 0xC0 || static_cast<unsigned char>(bytes[i + 1]) == 0xC2)) {
            return i;
        }
    }
    ADD_FAILURE() << "no frame header";
    return 0;
}

// Position just after the start-of-scan segment, where the entropy-coded data begins.
std::size_t scan_data_offset(const std::string& bytes) {
    for (std::size_t i = 0; i + 3 < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) == 0xFF && static_cast<unsigned char>(bytes[i + 1]) == 0xDA) {
            const std::size_t length =
                static_cast<unsigned char>(bytes[i + 2]) * 256 + static_cast<unsigned char>(bytes[i + 3]);
            // The big-endian length counts its own two bytes but not the marker: with the marker
            // at 600 and a length of 12, the data begins at 614.
            return i + 2 + length;
        }
    }
    ADD_FAILURE() << "no scan";
    return 0;
}

TEST(JpegDecoder, ColourPictureDecodesToItsSizeAndColours) {
    for (const char* name : {"emblem_red_blue.jpg", "emblem_progressive.jpg"}) {
        SCOPED_TRACE(name);
        std::string error;
        const auto picture = decode_jpeg(read_fixture(name), &error);
        ASSERT_TRUE(picture.has_value()) << error;
        EXPECT_EQ(picture->width, 89);
        EXPECT_EQ(picture->height, 118);
        ASSERT_EQ(picture->rgb.size(), std::size_t{89} * 118 * 3);
        // The samples take in the first and the last pixel and one on each side of the middle, so
        // swapped channels or shifted rows would show.
        expect_near(pixel_at(*picture, 0, 0), {255, 0, 0});
        expect_near(pixel_at(*picture, 20, 60), {255, 0, 0});
        expect_near(pixel_at(*picture, 70, 60), {0, 0, 255});
        expect_near(pixel_at(*picture, 88, 117), {0, 0, 255});
    }
}

TEST(JpegDecoder, GrayscalePictureComesOutAsEqualRgbChannels) {
    const auto picture = decode_jpeg(read_fixture("gray_gradient.jpg"));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, 40);
    EXPECT_EQ(picture->height, 30);
    ASSERT_EQ(picture->rgb.size(), std::size_t{40} * 30 * 3);
    for (int y = 0; y < picture->height; ++y) {
        for (int x = 0; x < picture->width; ++x) {
            const Rgb p = pixel_at(*picture, x, y);
            // The channels must match exactly, without the tolerance used for colours, since all
            // three come from a single grey value.
            ASSERT_EQ(p.r, p.g);
            ASSERT_EQ(p.g, p.b);
        }
    }
    // The gradient runs from black at the top to white at the bottom.
    EXPECT_LT(pixel_at(*picture, 20, 0).r, 32);
    EXPECT_GT(pixel_at(*picture, 20, 29).r, 223);
}

TEST(JpegDecoder, DecodingTwiceGivesTheSamePixels) {
    const std::string bytes = read_fixture("noise.jpg");
    const auto first = decode_jpeg(bytes);
    const auto second = decode_jpeg(bytes);
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(first->rgb, second->rgb);
}

// The function takes its bytes by value, so each damage works on its own copy and the good picture
// stays whole for the next one.
struct Damage {
    const char* name;
    std::string (*apply)(std::string);
};

// The frame header holds the marker at +0, its length at +2, the sample precision at +4, the
// height at +5 and the width at +7. Cutting at +4 therefore leaves just the marker and the length.
const Damage DAMAGES[] = {
    {"empty input", [](std::string) { return std::string(); }},
    {"text that is no picture", [](std::string) { return std::string("hello, this is not a picture"); }},
    {"start marker only", [](std::string) { return std::string("\xFF\xD8"); }},
    {"cut inside the headers", [](std::string bytes) { return bytes.substr(0, frame_header_offset(bytes) + 4); }},
    {"cut in the middle of the pixel data",
     [](std::string bytes) {
         return bytes.substr(0, scan_data_offset(bytes) + (bytes.size() - scan_data_offset(bytes)) / 2);
     }},
    {"cut just before the end marker", [](std::string bytes) { return bytes.substr(0, bytes.size() - 2); }},
    {"pixel data overwritten with a marker",
     [](std::string bytes) {
         const std::size_t at = scan_data_offset(bytes) + 40;
         // FF D9 is the end-of-image marker, so the picture seems to end 40 bytes into its pixel
         // data.
         bytes[at] = '\xFF';
         bytes[at + 1] = '\xD9';
         return bytes;
     }},
    {"pixel data overwritten with ones",
     [](std::string bytes) {
         const std::size_t start = scan_data_offset(bytes) + 20;
         for (std::size_t i = start; i < start + 64; ++i) {
             // Inside the pixel data FF is followed by a stuffed 00 to stand for a plain FF byte,
             // so the alternation feeds the decoder long runs of one bits instead of a marker.
             bytes[i] = (i % 2 == 0) ? '\xFF' : '\x00';
         }
         return bytes;
     }},
    {"frame header with zero width",
     [](std::string bytes) {
         const std::size_t sof = frame_header_offset(bytes);
         bytes[sof + 7] = '\0';
         bytes[sof + 8] = '\0';
         return bytes;
     }},
    {"frame header with an impossible length",
     [](std::string bytes) {
         const std::size_t sof = frame_header_offset(bytes);
         // The length becomes 3, too short for the fixed fields of a frame header, which with the
         // length itself take 8 bytes before any component is listed.
         bytes[sof + 2] = '\0';
         bytes[sof + 3] = '\x03';
         return bytes;
     }},
};

TEST(JpegDecoder, DamagedInputGivesNothingAndAReason) {
    const std::string good = read_fixture("noise.jpg");
    // The undamaged picture has to decode first; otherwise the failures below would prove nothing
    // about the damage.
    ASSERT_TRUE(decode_jpeg(good).has_value());
    for (const Damage& damage : DAMAGES) {
        SCOPED_TRACE(damage.name);
        std::string error;
        const auto picture = decode_jpeg(damage.apply(good), &error);
        EXPECT_FALSE(picture.has_value());
        EXPECT_FALSE(error.empty());
    }
}

TEST(JpegDecoder, TruncatedPictureIsReportedAsPrematureEnd) {
    const std::string good = read_fixture("emblem_red_blue.jpg");
    std::string error;
    // The missing 100 bytes leave the headers intact, and still the part decoded so far must not
    // be returned as a picture.
    EXPECT_FALSE(decode_jpeg(good.substr(0, good.size() - 100), &error).has_value());
    EXPECT_NE(error.find("Premature end"), std::string::npos) << error;
}

TEST(JpegDecoder, HugeClaimedSizeIsRefusedBeforeDecoding) {
    std::string bytes = read_fixture("emblem_red_blue.jpg");
    const std::size_t sof = frame_header_offset(bytes);
    // 65000 x 65000 pixels would need about 12 GB.
    for (const std::size_t field : {sof + 5, sof + 7}) {
        // FD E8 is 253*256 + 232 = 65000, written first into the height and then into the width.
        bytes[field] = '\xFD';
        bytes[field + 1] = '\xE8';
    }
    std::string error;
    EXPECT_FALSE(decode_jpeg(bytes, &error).has_value());
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
}

// Without a place for the reason, a failed decode must still end in an empty result.
TEST(JpegDecoder, ErrorTextIsOptional) { EXPECT_FALSE(decode_jpeg("garbage").has_value()); }

}  // namespace
