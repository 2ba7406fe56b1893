/*
 * Turns text lines of scored positions into fixed-size binary records behind a header, and reads
 * such records back by index. When writing, a line passes through parse_scored_line and pack to
 * the stream, while one set of counts runs over all the text files. The header goes out first with
 * zero counts and is overwritten by finish, which must follow the last add_text. When reading,
 * PackedFile::open checks header and length before it builds the object that owns the descriptor.
 */
#include "packed_positions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "chess_tuning.h"
#include "held_back_games.h"

namespace network_training {

namespace chess = tornval::chess;

namespace {

// Scores beyond this are mates, no label for an evaluation.
constexpr int LARGEST_SCORE = 20000;

void put(std::uint8_t* at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = std::uint8_t(value >> (8 * i));
}

std::uint64_t get(const std::uint8_t* at, int bytes) {
    std::uint64_t value = 0;
    // The byte is widened before the shift: left alone it would be promoted to int, too narrow for
    // the shifts up to 56 of an eight-byte field.
    for (int i = 0; i < bytes; ++i) value |= std::uint64_t(at[i]) << (8 * i);
    return value;
}

std::array<std::uint8_t, PACKED_HEADER_BYTES> header_bytes(const PackedCounts& counts) {
    std::array<std::uint8_t, PACKED_HEADER_BYTES> header{};
    std::memcpy(header.data(), PACKED_MAGIC.data(), PACKED_MAGIC.size());
    put(header.data() + 4, PACKED_VERSION, 4);
    put(header.data() + 8, PACKED_RECORD_BYTES, 4);
    put(header.data() + 16, counts.positions, 8);
    put(header.data() + 24, counts.held_back, 8);
    return header;
}

}  // namespace

std::optional<ScoredPosition> parse_scored_line(std::string_view line) {
    const std::size_t first_space = line.find(' ');
    if (first_space == std::string_view::npos) return std::nullopt;
    const std::size_t second_space = line.find(' ', first_space + 1);
    if (second_space == std::string_view::npos) return std::nullopt;
    double result = 0;
    const char* const result_end = line.data() + first_space;
    const auto [result_stop, result_failure] =
        std::from_chars(line.data(), result_end, result, std::chars_format::fixed);
    // The whole field must be consumed, so "0.5x" fails, and asking for the three allowed values
    // also turns away NaN. In "0.5 -35 FEN" the spaces stand at 3 and 7, which leaves 0.5 and -35.
    if (result_failure != std::errc{} || result_stop != result_end || !(result == 0 || result == 0.5 || result == 1)) {
        return std::nullopt;
    }
    int score = 0;
    const char* const score_end = line.data() + second_space;
    const auto [score_stop, score_failure] = std::from_chars(line.data() + first_space + 1, score_end, score);
    if (score_failure != std::errc{} || score_stop != score_end || std::abs(score) > LARGEST_SCORE) {
        return std::nullopt;
    }
    std::string error;
    std::optional<chess::Position> pos = chess::Position::from_fen(line.substr(second_space + 1), error);
    // pack has sixteen bytes for the men at four bits each, so a 33rd man would spill into the
    // score at byte 24.
    if (!pos || chess::popcount(pos->occupied()) > 32) return std::nullopt;
    return ScoredPosition{std::move(*pos), score, int(result * 2)};
}

PackedRecord pack(const ScoredPosition& scored, std::uint32_t game, bool held_back) {
    PackedRecord record{};
    const chess::Position& pos = scored.position;
    put(record.data(), pos.occupied(), 8);
    int man = 0;
    // Clearing the lowest set bit each round visits the squares upwards, the order by which a
    // reader matches pieces to squares again. The fourth man (man = 3) goes to byte 8 + 3 / 2 = 9,
    // in its high half.
    for (chess::Bitboard men = pos.occupied(); men != 0; men &= men - 1, ++man) {
        const auto piece = std::uint8_t(pos.piece_on(chess::lsb(men)));
        record[std::size_t(8 + man / 2)] |= std::uint8_t(man % 2 == 0 ? piece : piece << 4);
    }
    // The score keeps its two's-complement bits: -35 becomes 65501, stored as 221 and then 255.
    // LARGEST_SCORE keeps parsed scores within 16 bits.
    put(record.data() + 24, std::uint16_t(std::int16_t(scored.white_score)), 2);
    record[26] = std::uint8_t(scored.white_result_halves);
    record[27] = std::uint8_t((pos.side_to_move() == chess::BLACK ? 1 : 0) | (held_back ? 2 : 0));
    put(record.data() + 28, game, 4);
    return record;
}

std::uint32_t game_of_record(const PackedRecord& record) { return std::uint32_t(get(record.data() + 28, 4)); }

PackedWriter::PackedWriter(std::ostream& out) : out_(out) {
    const auto header = header_bytes(counts_);
    out_.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
}

void PackedWriter::add_text(std::istream& lines) {
    // Both counters start afresh with each file, while counts_ runs on. kept is not reset at a
    // game line, and skipped lines do not advance it.
    std::size_t games = 0;
    std::size_t kept = 0;
    std::string line;
    while (std::getline(lines, line)) {
        if (line.starts_with(chess_tuning::GAME_LINE)) {
            ++games;
            continue;
        }
        const std::optional<ScoredPosition> scored = parse_scored_line(line);
        if (!scored) {
            ++counts_.skipped;
            continue;
        }
        // kept is still the number of positions before this one, so the first of a file is asked
        // about with 0.
        const bool held_back = chess_tuning::is_held_back(games, kept);
        const PackedRecord record = pack(*scored, std::uint32_t(games), held_back);
        out_.write(reinterpret_cast<const char*>(record.data()), std::streamsize(record.size()));
        ++kept;
        ++counts_.positions;
        if (held_back) ++counts_.held_back;
    }
}

void PackedWriter::finish() {
    const auto header = header_bytes(counts_);
    // The header has the same size both times, so the records after it stay untouched, provided
    // that the constructor began at position 0. Without this step the header says zero positions,
    // and PackedFile::open refuses a file whose records make it longer than that.
    out_.seekp(0);
    out_.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    out_.seekp(0, std::ios::end);
}

std::optional<PackedFile> PackedFile::open(const std::string& path, std::string& error) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::array<std::uint8_t, PACKED_HEADER_BYTES> header{};
    struct stat status {};
    const bool read_header = ::pread(descriptor, header.data(), header.size(), 0) == ssize_t(header.size());
    if (!read_header || std::memcmp(header.data(), PACKED_MAGIC.data(), PACKED_MAGIC.size()) != 0) {
        ::close(descriptor);
        error = path + " is no packed file of positions (pack_positions converts the text of selfplay_positions)";
        return std::nullopt;
    }
    const std::uint64_t version = get(header.data() + 4, 4);
    const std::uint64_t record_bytes = get(header.data() + 8, 4);
    const std::uint64_t positions = get(header.data() + 16, 8);
    const std::uint64_t held_back = get(header.data() + 24, 8);
    if (version != PACKED_VERSION || record_bytes != PACKED_RECORD_BYTES) {
        ::close(descriptor);
        error = path + " is a packed file of version " + std::to_string(version) + "; this trainer reads version " +
                std::to_string(PACKED_VERSION);
        return std::nullopt;
    }
    // The length must match exactly: 3 positions need 32 + 3 * 32 = 128 bytes, and a longer file
    // is refused too.
    if (::fstat(descriptor, &status) != 0 ||
        std::uint64_t(status.st_size) != PACKED_HEADER_BYTES + positions * PACKED_RECORD_BYTES ||
        held_back > positions) {
        ::close(descriptor);
        error = path + " is cut short or its header does not count its positions";
        return std::nullopt;
    }
    // From here the object closes the descriptor; the failures after opening had to close it
    // themselves.
    return PackedFile(path, descriptor, positions, held_back);
}

PackedFile::PackedFile(std::string path, int descriptor, std::uint64_t positions, std::uint64_t held_back)
    : path_(std::move(path)), descriptor_(descriptor), positions_(positions), held_back_(held_back) {}

// The -1 marks other as owning nothing, so its destructor leaves the descriptor now held here
// open.
PackedFile::PackedFile(PackedFile&& other) noexcept
    : path_(std::move(other.path_)),
      descriptor_(std::exchange(other.descriptor_, -1)),
      positions_(other.positions_),
      held_back_(other.held_back_) {}

PackedFile& PackedFile::operator=(PackedFile&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) ::close(descriptor_);
        path_ = std::move(other.path_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        positions_ = other.positions_;
        held_back_ = other.held_back_;
    }
    return *this;
}

PackedFile::~PackedFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

bool PackedFile::read(std::uint64_t first, std::span<PackedRecord> out) const {
    // Subtracting, rather than adding first and the size, keeps a huge first from wrapping round.
    // With 10 positions, 3 records from 8 fail as 3 > 2, while an empty span at 10 succeeds.
    if (first > positions_ || out.size() > positions_ - first) return false;
    auto* bytes = reinterpret_cast<std::uint8_t*>(out.data());
    std::size_t left = out.size() * PACKED_RECORD_BYTES;
    auto offset = off_t(PACKED_HEADER_BYTES + first * PACKED_RECORD_BYTES);
    // pread may deliver less than asked, hence the loop. It takes an offset and moves no shared
    // file position, so threads can read at once.
    while (left > 0) {
        const ssize_t got = ::pread(descriptor_, bytes, left, offset);
        if (got < 0 && errno == EINTR) continue;
        // Zero means that the file ended early, as when it was shortened after open; out may then
        // be partly filled.
        if (got <= 0) return false;
        bytes += got;
        left -= std::size_t(got);
        offset += got;
    }
    return true;
}

}  // namespace network_training
