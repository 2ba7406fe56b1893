/*
 * Reads packed positions and hands those for training out as shuffled batches of indices into a
 * buffer. If all of them fit, they are loaded once and only the order is reshuffled each epoch; if
 * not, shuffled blocks of the files pass through the buffer in successive fills. The indices in
 * order_ from cursor_ on are those not yet handed out. An epoch must be begun before batches are
 * drawn, and the same engine must be passed throughout, since refills draw from it too.
 */
#include "training_stream.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace network_training {

namespace {

// The most positions a block holds: a few hundred kilobytes read at once.
constexpr std::size_t LARGEST_BLOCK = 4096;

std::string unreadable(const PackedFile& file) { return "cannot read " + file.path(); }

// Asks for huge pages under the memory of a buffer not yet written: a batch
// reads positions from all over it, and small pages would cost a page-table
// walk for most of them.
template <typename T>
void advise_huge_pages(std::vector<T>& buffer) {
    constexpr std::uintptr_t HUGE_PAGE = std::uintptr_t(1) << 21;
    // The start is rounded up and the end down, so only whole huge pages inside the buffer are
    // named. A buffer from 3 to 9 MiB gives the range from 4 to 8 MiB; one too small to hold such
    // a page gives none.
    const auto begin = (reinterpret_cast<std::uintptr_t>(buffer.data()) + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(buffer.data() + buffer.capacity())) & ~(HUGE_PAGE - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace

// The files keep the order of paths, and the first that fails to open ends the whole attempt.
std::optional<PackedData> PackedData::open(const std::vector<std::string>& paths, std::string& error) {
    PackedData data;
    for (const std::string& path : paths) {
        std::optional<PackedFile> file = PackedFile::open(path, error);
        if (!file) return std::nullopt;
        data.files_.push_back(std::move(*file));
    }
    return data;
}

std::uint64_t PackedData::positions() const {
    std::uint64_t total = 0;
    for (const PackedFile& file : files_) total += file.positions();
    return total;
}

std::uint64_t PackedData::held_back() const {
    std::uint64_t total = 0;
    for (const PackedFile& file : files_) total += file.held_back();
    return total;
}

bool PackedData::for_each_held_back(std::size_t chunk, const std::function<void(std::span<const PackedRecord>)>& visit,
                                    std::string& error) const {
    // A chunk of zero would never move the loop below forward.
    chunk = std::max<std::size_t>(1, chunk);
    std::vector<PackedRecord> read(chunk);
    std::vector<PackedRecord> held;
    held.reserve(chunk);
    for (const PackedFile& file : files_) {
        for (std::uint64_t first = 0; first < file.positions(); first += chunk) {
            const auto count = std::size_t(std::min<std::uint64_t>(chunk, file.positions() - first));
            if (!file.read(first, std::span(read.data(), count))) {
                error = unreadable(file);
                return false;
            }
            for (std::size_t i = 0; i < count; ++i) {
                if (is_held_back_record(read[i])) held.push_back(read[i]);
            }
            // Held-back positions are gathered over several reads, so that visit is not called for
            // a handful at a time: with a chunk of 1000 it waits for 500. The span is valid only
            // during the call, as held is then emptied and reused.
            if (held.size() >= chunk / 2) {
                visit(held);
                held.clear();
            }
        }
    }
    if (!held.empty()) visit(held);
    return true;
}

TrainingStream::TrainingStream(const PackedData& data, std::size_t buffer, std::size_t batch)
    : data_(data),
      batch_(std::max<std::size_t>(1, batch)),
      block_(std::clamp<std::size_t>(buffer / 8, 1, LARGEST_BLOCK)),
      keeps_all_(data.training() <= buffer) {
    // Room for a batch and a block means that a remainder shorter than a batch always leaves space
    // for at least one more block.
    capacity_ = keeps_all_ ? std::size_t(data.training()) : std::max(buffer, batch_ + block_);
    if (!keeps_all_) {
        block_records_.resize(block_);
        buffer_.reserve(capacity_);
        advise_huge_pages(buffer_);
    }
}

// Starts from empty buffers, and loaded_ is set only at the end, so a load that failed can be
// tried again from the beginning.
bool TrainingStream::load_all(std::string& error) {
    buffer_.clear();
    buffer_.reserve(capacity_);
    advise_huge_pages(buffer_);
    held_back_.clear();
    held_back_.reserve(std::size_t(data_.held_back()));
    std::vector<PackedRecord> read(LARGEST_BLOCK);
    for (const PackedFile& file : data_.files()) {
        for (std::uint64_t first = 0; first < file.positions(); first += read.size()) {
            const auto count = std::size_t(std::min<std::uint64_t>(read.size(), file.positions() - first));
            if (!file.read(first, std::span(read.data(), count))) {
                error = unreadable(file);
                return false;
            }
            for (std::size_t i = 0; i < count; ++i) {
                (is_held_back_record(read[i]) ? held_back_ : buffer_).push_back(read[i]);
            }
        }
    }
    // The order is the run's to set (a run taken up again brings its own).
    if (order_.size() != buffer_.size()) {
        order_.resize(buffer_.size());
        std::iota(order_.begin(), order_.end(), 0u);
    }
    filled_ = buffer_.size();
    loaded_ = true;
    return true;
}

bool TrainingStream::prepare(std::string& error) { return !keeps_all_ || loaded_ || load_all(error); }

bool TrainingStream::begin_epoch(std::mt19937_64& random, std::string& error) {
    cursor_ = 0;
    if (keeps_all_) {
        if (!prepare(error)) return false;
        std::shuffle(order_.begin(), order_.end(), random);
        return true;
    }
    // The list is rebuilt in file order each time, so its shuffle depends on the engine alone.
    // With blocks of 4096, a file of 10000 positions gives starts at 0, 4096 and 8192, the last
    // block holding 1808.
    blocks_.clear();
    const std::vector<PackedFile>& files = data_.files();
    for (std::size_t f = 0; f < files.size(); ++f) {
        for (std::uint64_t first = 0; first < files[f].positions(); first += block_) {
            blocks_.emplace_back(std::uint32_t(f), first);
        }
    }
    std::shuffle(blocks_.begin(), blocks_.end(), random);
    next_block_ = 0;
    buffer_.resize(capacity_);
    filled_ = 0;
    // With no order left, refill finds nothing to carry over from the epoch before.
    order_.clear();
    return refill(random, error);
}

bool TrainingStream::refill(std::mt19937_64& random, std::string& error) {
    // What is left of the last fill comes first.
    std::vector<PackedRecord> left;
    // The remainder is copied out first because its records lie scattered over the buffer, and
    // moving them directly to the front could overwrite some not yet moved.
    for (std::size_t i = cursor_; i < order_.size(); ++i) left.push_back(buffer_[order_[i]]);
    std::copy(left.begin(), left.end(), buffer_.begin());
    filled_ = left.size();
    const std::vector<PackedFile>& files = data_.files();
    // A block is read only if it fits whole, as if none of it were held back. The loop thus ends
    // with more than a batch in the buffer or with no block left.
    while (next_block_ < blocks_.size() && filled_ + block_ <= capacity_) {
        const auto [f, first] = blocks_[next_block_++];
        const auto count = std::size_t(std::min<std::uint64_t>(block_, files[f].positions() - first));
        if (!files[f].read(first, std::span(block_records_.data(), count))) {
            error = unreadable(files[f]);
            return false;
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (!is_held_back_record(block_records_[i])) buffer_[filled_++] = block_records_[i];
        }
    }
    order_.resize(filled_);
    std::iota(order_.begin(), order_.end(), 0u);
    std::shuffle(order_.begin(), order_.end(), random);
    cursor_ = 0;
    return true;
}

bool TrainingStream::next_batch(std::mt19937_64& random, std::span<const std::uint32_t>& batch, std::string& error) {
    // Refills only while blocks remain, so just the last batch of an epoch can be short. With
    // batches of 100 and 30 indices left, the 30 join the next fill; after the last block they are
    // a batch of their own, and the next call gives an empty one.
    if (!keeps_all_ && cursor_ + batch_ > order_.size() && next_block_ < blocks_.size() && !refill(random, error)) {
        return false;
    }
    const std::size_t count = std::min(batch_, order_.size() - cursor_);
    // The span points into order_, which a refill or a new epoch rewrites, so it must be used up
    // before the next call.
    batch = std::span<const std::uint32_t>(order_.data() + cursor_, count);
    cursor_ += count;
    return true;
}

}  // namespace network_training
