#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "packed_positions.h"

// The positions of a training run read from packed files in pieces, so
// that memory holds one buffer of them however many there are.
namespace network_training {

// The packed files of a run, read as one after another.
class PackedData {
public:
    // Nothing and the reason in error when a file does not open as a packed file.
    [[nodiscard]] static std::optional<PackedData> open(const std::vector<std::string>& paths, std::string& error);

    [[nodiscard]] const std::vector<PackedFile>& files() const { return files_; }
    [[nodiscard]] std::uint64_t positions() const;
    [[nodiscard]] std::uint64_t held_back() const;
    [[nodiscard]] std::uint64_t training() const { return positions() - held_back(); }

    // Calls visit with the held-back positions, in file order, up to chunk
    // of them at a time; false and the reason when a file cannot be read.
    [[nodiscard]] bool for_each_held_back(std::size_t chunk,
                                          const std::function<void(std::span<const PackedRecord>)>& visit,
                                          std::string& error) const;

private:
    std::vector<PackedFile> files_;
};

// Batches of the positions trained on, in a random order each epoch.
//
// When they all fit in the buffer they are read once, in file order, with
// the held-back positions beside them, and each epoch shuffles the order
// the last one left (as a trainer holding them all in memory does). Otherwise each epoch takes the files in blocks
// of consecutive positions, in a random order of the blocks, fills the
// buffer with block after block and hands it out in batches in a random
// order, the few positions short of a batch at a buffer's end going into
// the next. Either way an epoch's order follows from the random engine at
// its start alone (and, with the positions kept, from the order they were
// left in), so that a run can be taken up again in the middle of one.
class TrainingStream {
public:
    // buffer positions held at once (at least a batch and a block more).
    TrainingStream(const PackedData& data, std::size_t buffer, std::size_t batch);

    // Whether every position trained on stays in the buffer between epochs.
    [[nodiscard]] bool keeps_all() const { return keeps_all_; }
    // Their order (with keeps_all), indices in file order, which an epoch's
    // shuffle starts from; a run taken up again sets it as it was.
    [[nodiscard]] std::vector<std::uint32_t>& kept_order() { return order_; }

    // Reads the positions kept in memory, once (done by the first epoch
    // otherwise); false and the reason when the files cannot be read.
    [[nodiscard]] bool prepare(std::string& error);
    // Begins an epoch, drawing its order from random; false and the reason
    // when the files cannot be read.
    [[nodiscard]] bool begin_epoch(std::mt19937_64& random, std::string& error);
    // The next batch of at most batch positions, as indices for record();
    // empty once the epoch is over. false and the reason when the files
    // cannot be read.
    [[nodiscard]] bool next_batch(std::mt19937_64& random, std::span<const std::uint32_t>& batch, std::string& error);
    [[nodiscard]] const PackedRecord& record(std::uint32_t index) const { return buffer_[index]; }
    // With keeps_all, once prepared: the held-back positions, which are kept too.
    [[nodiscard]] const std::vector<PackedRecord>& held_back() const { return held_back_; }

private:
    bool load_all(std::string& error);
    bool refill(std::mt19937_64& random, std::string& error);

    const PackedData& data_;
    std::size_t batch_;
    std::size_t capacity_;
    std::size_t block_;
    bool keeps_all_;
    bool loaded_ = false;
    std::vector<PackedRecord> buffer_;
    std::vector<PackedRecord> held_back_;
    std::vector<std::uint32_t> order_;
    std::size_t filled_ = 0;
    std::size_t cursor_ = 0;
    // The blocks (file, first position) in this epoch's order, and the next to read.
    std::vector<std::pair<std::uint32_t, std::uint64_t>> blocks_;
    std::size_t next_block_ = 0;
    std::vector<PackedRecord> block_records_;
};

}  // namespace network_training
