#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chess/position.h"

// The network trainer's positions, converted once from the text of
// selfplay_positions --scores into a compact binary file that the trainer
// reads in pieces, so that its memory does not grow with the data.
//
// A packed file is a header of PACKED_HEADER_BYTES and then one record of
// PACKED_RECORD_BYTES for each position, every number little-endian:
//
//   header:  "TVPK", version (u32), record size (u32), 0 (u32),
//            positions (u64), positions held back (u64)
//   record:  bytes 0-7    the occupied squares (u64, bit n for square n, a1 = 0)
//            bytes 8-23   the piece on each occupied square, from the lowest
//                         square up, four bits each (the low half of a byte
//                         first): 0-5 white pawn, knight, bishop, rook,
//                         queen, king, 6-11 black's
//            bytes 24-25  the search's score in centipawns for white (i16)
//            byte 26      the game's result for white in halves: 0, 1 or 2
//            byte 27      bit 0: black to move; bit 1: held back
//            bytes 28-31  the game the position came from, counted from 1
//                         in its text file (u32; 0 before any game line)
//
// Castling rights, the en-passant square and the move counters are not
// kept: the network does not see them.
namespace network_training {

inline constexpr std::array<char, 4> PACKED_MAGIC = {'T', 'V', 'P', 'K'};
inline constexpr std::uint32_t PACKED_VERSION = 1;
inline constexpr std::size_t PACKED_HEADER_BYTES = 32;
inline constexpr std::size_t PACKED_RECORD_BYTES = 32;

using PackedRecord = std::array<std::uint8_t, PACKED_RECORD_BYTES>;
static_assert(sizeof(PackedRecord) == PACKED_RECORD_BYTES, "records are read into arrays of them whole");

// A position of a game with its search's score and the game's result, as a line of
// selfplay_positions --scores gives it.
struct ScoredPosition {
    tornval::chess::Position position;
    int white_score = 0;
    int white_result_halves = 1;  // 0, 1 or 2
};

// A line "RESULT SCORE FEN": RESULT 1, 0.5 or 0 and SCORE the search's
// score in centipawns, both for white, the score short of a mate; nothing
// when the line is no such position.
[[nodiscard]] std::optional<ScoredPosition> parse_scored_line(std::string_view line);

[[nodiscard]] PackedRecord pack(const ScoredPosition& scored, std::uint32_t game, bool held_back);

[[nodiscard]] inline bool is_held_back_record(const PackedRecord& record) { return (record[27] & 2) != 0; }
[[nodiscard]] std::uint32_t game_of_record(const PackedRecord& record);

// What a conversion read and wrote.
struct PackedCounts {
    std::uint64_t positions = 0;
    std::uint64_t held_back = 0;
    std::uint64_t skipped = 0;  // lines that were neither a position nor a game line
};

// Converts text files of scored positions into one packed file, in the
// order of the files and their lines. Each file counts its own games, and
// every tenth game of each is held back, as the in-memory reader does
// (read_training_data).
class PackedWriter {
public:
    // Writes the header (counts still zero) to out, which must be seekable.
    explicit PackedWriter(std::ostream& out);
    // Adds the positions of one text file.
    void add_text(std::istream& lines);
    // Writes the counts into the header.
    void finish();
    [[nodiscard]] const PackedCounts& counts() const { return counts_; }

private:
    std::ostream& out_;
    PackedCounts counts_;
};

// One packed file open for reading, records read by index from any thread.
class PackedFile {
public:
    // The file at path; nothing and a reason in error when it is not a
    // packed file of this version or its length does not match its header.
    [[nodiscard]] static std::optional<PackedFile> open(const std::string& path, std::string& error);
    PackedFile(PackedFile&& other) noexcept;
    PackedFile& operator=(PackedFile&& other) noexcept;
    PackedFile(const PackedFile&) = delete;
    PackedFile& operator=(const PackedFile&) = delete;
    ~PackedFile();

    [[nodiscard]] std::uint64_t positions() const { return positions_; }
    [[nodiscard]] std::uint64_t held_back() const { return held_back_; }
    [[nodiscard]] const std::string& path() const { return path_; }
    // Reads records [first, first + out.size()) into out; false when the
    // file cannot be read there.
    [[nodiscard]] bool read(std::uint64_t first, std::span<PackedRecord> out) const;

private:
    PackedFile(std::string path, int descriptor, std::uint64_t positions, std::uint64_t held_back);
    std::string path_;
    int descriptor_ = -1;
    std::uint64_t positions_ = 0;
    std::uint64_t held_back_ = 0;
};

}  // namespace network_training
