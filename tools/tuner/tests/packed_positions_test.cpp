/*
 * Checks the binary form of scored positions against the text it is made from. Text goes through a
 * writer into a file of a header and fixed-size records, which is opened again, read in blocks and
 * unpacked into training positions. The yardstick throughout is the text reader of the network
 * trainer: same men, same targets, same games held back, in the same order. Damaged or foreign
 * files must be refused with a fitting reason.
 */
#include "packed_positions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "network_training.h"
#include "scored_games.h"
#include "support/temporary_directory.h"

namespace network_training {
namespace {

void expect_same(const TrainingPosition& got, const TrainingPosition& expected, const std::string& what) {
    // The counts must agree before the men are compared one by one; a mismatch leaves this helper
    // only, not the calling test.
    ASSERT_EQ(got.count, expected.count) << what;
    for (std::size_t m = 0; m < got.count; ++m) EXPECT_EQ(got.men[m], expected.men[m]) << what << " man " << m;
    EXPECT_EQ(got.white_to_move, expected.white_to_move) << what;
    EXPECT_EQ(got.mirrored, expected.mirrored) << what;
    // Bit for bit: the trainer must see the same numbers as from the text.
    EXPECT_EQ(std::memcmp(&got.target, &expected.target, sizeof(float)), 0)
        << what << ": " << got.target << " against " << expected.target;
}

// Writes text as a packed file at path; the counts it wrote.
PackedCounts pack_text(const std::string& text, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    PackedWriter writer(out);
    std::istringstream lines(text);
    writer.add_text(lines);
    // finish comes after the last text and before the counts are taken. The stream itself closes
    // on return, so callers open a complete file.
    writer.finish();
    return writer.counts();
}

std::vector<PackedRecord> read_all(const PackedFile& file) {
    // The size of the vector tells read how many records to fetch, so it is set to the file's
    // count beforehand.
    std::vector<PackedRecord> records(file.positions());
    EXPECT_TRUE(file.read(0, records));
    return records;
}

TEST(PackedPositions, ARecordTrainsAsItsLineDoes) {
    const std::vector<std::string> lines = {
        // Black to move, both kings on the queen's side.
        "1 -20000 r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
        // Kings on the king's side (mirrored views), white to move, a mate-free extreme score.
        "0 20000 8/2p5/3p4/1P5r/1R3p1k/8/4P1P1/6K1 w - - 0 1",
        // One king on each wing, a draw, a small negative score.
        "0.5 -37 rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "1 0 rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        // Two kings alone.
        "0.5 5 8/8/8/3k4/8/8/8/4K3 b - - 0 60",
    };
    for (const std::string& line : lines) {
        // The score alone, a mixture, and the result alone.
        for (const double weight : {0.0, 0.3, 1.0}) {
            const std::optional<ScoredPosition> scored = parse_scored_line(line);
            ASSERT_TRUE(scored) << line;
            // The share of the result is no part of packing and comes in only with unpack: a
            // record keeps result and score apart, so one file serves any share. The game number
            // and the held-back mark travel in the record too.
            const PackedRecord record = pack(*scored, 77, true);
            EXPECT_TRUE(is_held_back_record(record));
            EXPECT_FALSE(is_held_back_record(pack(*scored, 77, false)));
            EXPECT_EQ(game_of_record(record), 77u);
            expect_same(unpack(record, weight), parse_training_line(line, weight).value(), line);
        }
    }
}

TEST(PackedPositions, TheFileHoldsBackTheGamesTheInMemoryReaderHoldsBack) {
    const TemporaryDirectory folder;
    // The bad line at the end must show up as skipped without disturbing the games before it.
    const std::string text = scored_games_text(23, 12, 5) + "not a position\n";
    const PackedCounts counts = pack_text(text, folder / "data.pack");

    TrainingData expected;
    std::size_t games = 0;
    std::istringstream lines(text);
    read_training_data(lines, 0.3, expected, games);
    EXPECT_EQ(counts.positions, expected.training.size() + expected.held_back.size());
    EXPECT_EQ(counts.held_back, expected.held_back.size());
    EXPECT_EQ(counts.skipped, 1u);
    // Without a held-back game the comparisons below would say nothing about holding back.
    ASSERT_GT(counts.held_back, 0u);

    std::string error;
    const std::optional<PackedFile> file = PackedFile::open(folder / "data.pack", error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->positions(), counts.positions);
    EXPECT_EQ(file->held_back(), counts.held_back);
    std::size_t training = 0;
    std::size_t held_back = 0;
    std::uint32_t last_game = 0;
    for (const PackedRecord& record : read_all(*file)) {
        // Games 9 and 19 of the file: every tenth.
        EXPECT_EQ(is_held_back_record(record), game_of_record(record) % 10 == 9);
        // Records stay in the order of the text, so game numbers never fall.
        EXPECT_GE(game_of_record(record), last_game);
        last_game = game_of_record(record);
        const TrainingPosition position = unpack(record, 0.3);
        if (is_held_back_record(record)) {
            // Each group has its own running index, so this checks the order within both groups;
            // at() throws if the file holds more records of a kind than the text reader found.
            expect_same(position, expected.held_back.at(held_back++), "held back");
        } else {
            expect_same(position, expected.training.at(training++), "trained on");
        }
    }
    EXPECT_EQ(last_game, 23u);
}

TEST(PackedPositions, RefusesWhatIsNoPackedFileOfThisVersion) {
    const TemporaryDirectory folder;
    pack_text(scored_games_text(2, 5, 1), folder / "good.pack");
    std::ifstream in(folder / "good.pack", std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration; the empty braces
    // are the end-of-stream iterator.
    const std::string good((std::istreambuf_iterator<char>(in)), {});
    // Two games of five positions make ten records, and nothing may follow them. The cases below
    // change single bytes of this file.
    ASSERT_EQ(good.size(), PACKED_HEADER_BYTES + 10 * PACKED_RECORD_BYTES);

    struct Case {
        std::string name;
        std::string bytes;
        std::string error;  // a part of the reason
    };
    std::string other_version = good;
    // Byte 4 belongs to the version, which the reason has to name.
    other_version[4] = 2;
    std::string miscounted = good;
    // Byte 16 belongs to the number of records: the header now promises 11 where only ten follow,
    // which looks the same as a file cut short.
    miscounted[16] = 11;
    const std::vector<Case> cases = {
        {"text", scored_games_text(1, 3, 1), "no packed file"},
        {"empty", "", "no packed file"},
        {"version", other_version, "version 2"},
        {"cut", good.substr(0, good.size() - 1), "cut short"},
        {"miscounted", miscounted, "cut short"},
    };
    for (const Case& c : cases) {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before it is opened.
        std::ofstream(folder / c.name, std::ios::binary) << c.bytes;
        std::string error;
        EXPECT_FALSE(PackedFile::open(folder / c.name, error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(PackedFile::open(folder / "missing", error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;

    const std::optional<PackedFile> file = PackedFile::open(folder / "good.pack", error);
    ASSERT_TRUE(file) << error;
    std::vector<PackedRecord> records(3);
    // Records 7, 8 and 9 are the last three of ten. Starting at 8 would need a record 10, and the
    // read is refused rather than shortened.
    EXPECT_TRUE(file->read(7, records));
    EXPECT_FALSE(file->read(8, records)) << "past the last record";
}

}  // namespace
}  // namespace network_training
