/*
 * Trains the network epoch by epoch and saves enough state to take a broken run up again in the
 * middle of one. The run loop draws index batches from the stream, hands them to the trainer, and
 * after the last batch measures the held-back positions and reports. A checkpoint holds the
 * weights and moments as they are now, but the random engine and kept order as the epoch began;
 * resuming replays that epoch's draws up to the batch it had reached. The writer and the reader of
 * the checkpoint must therefore agree field by field, and the snapshot must be taken before the
 * epoch's first shuffle.
 */
#include "training_run.h"

#include <bit>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

#include "common/atomic_file.h"

namespace network_training {

namespace {

constexpr std::array<char, 4> CHECKPOINT_MAGIC = {'T', 'V', 'C', 'K'};
// Positions read at once while the held-back ones are picked out of the files.
constexpr std::size_t HELD_BACK_CHUNK = std::size_t(1) << 18;

// Little-endian numbers into a string of bytes and out of one.
class Bytes {
public:
    // Shifting puts the lowest byte first whatever the byte order of the machine: 0x0102 becomes
    // the bytes 02 01 and six zeros.
    void u64(std::uint64_t value) {
        for (int i = 0; i < 8; ++i) text_.push_back(char(value >> (8 * i)));
    }
    // The bit pattern is stored rather than a decimal text, so the value comes back exactly.
    void f64(double value) { u64(std::bit_cast<std::uint64_t>(value)); }
    void u32(std::uint32_t value) {
        for (int i = 0; i < 4; ++i) text_.push_back(char(value >> (8 * i)));
    }
    // No length goes in front, so the reader must know the size beforehand, as it does for the
    // magic.
    void raw(std::string_view value) { text_ += value; }
    void text(const std::string& value) {
        u64(value.size());
        text_ += value;
    }
    // The count goes first, which lets the reader refuse an array of another size before it reads
    // a value.
    void floats(const std::vector<float>& values) {
        u64(values.size());
        for (const float value : values) u32(std::bit_cast<std::uint32_t>(value));
    }
    void indices(const std::vector<std::uint32_t>& values) {
        u64(values.size());
        for (const std::uint32_t value : values) u32(value);
    }
    [[nodiscard]] const std::string& str() const { return text_; }

private:
    std::string text_;
};

// Takes the bytes apart in the order they were put together. The first failed read clears ok_ for
// good, and later reads then give zero or an empty string, so a caller can read a row of fields
// and check once at the end.
class Reader {
public:
    explicit Reader(std::string text) : text_(std::move(text)) {}
    [[nodiscard]] bool ok() const { return ok_; }
    std::uint64_t u64() { return number(8); }
    std::uint32_t u32() { return std::uint32_t(number(4)); }
    double f64() { return std::bit_cast<double>(u64()); }
    std::string raw(std::size_t size) {
        // at_ never passes the end, so the subtraction cannot wrap; adding size to at_ instead
        // could overflow with a damaged length.
        if (!ok_ || size > text_.size() - at_) return fail(), std::string();
        std::string value = text_.substr(at_, size);
        at_ += size;
        return value;
    }
    std::string text() {
        const std::uint64_t size = u64();
        if (!ok_ || size > text_.size() - at_) return fail(), std::string();
        std::string value = text_.substr(at_, std::size_t(size));
        at_ += std::size_t(size);
        return value;
    }
    // The count must equal expected. When the bytes run out midway the remaining values become
    // zero and the result is false, so the caller must drop what was filled.
    bool floats(std::vector<float>& values, std::size_t expected) {
        if (u64() != expected) return fail();
        values.resize(expected);
        for (float& value : values) value = std::bit_cast<float>(u32());
        return ok_;
    }
    bool indices(std::vector<std::uint32_t>& values) {
        const std::uint64_t size = u64();
        // The count is checked against the bytes left before the resize, so a damaged one cannot
        // ask for a huge allocation. Dividing avoids the overflow of size * 4: with 10 bytes left,
        // at most 2 indices pass.
        if (!ok_ || size > (text_.size() - at_) / 4) return fail();
        values.resize(std::size_t(size));
        for (std::uint32_t& value : values) value = u32();
        return ok_;
    }
    [[nodiscard]] bool at_end() const { return at_ == text_.size(); }

private:
    bool fail() {
        ok_ = false;
        return false;
    }
    std::uint64_t number(int bytes) {
        if (!ok_ || text_.size() - at_ < std::size_t(bytes)) return fail(), 0;
        std::uint64_t value = 0;
        // The cast to an unsigned byte comes before the widening: where char is signed, a byte of
        // 0x80 would otherwise spread ones over all the higher bits.
        for (int i = 0; i < bytes; ++i) value |= std::uint64_t(std::uint8_t(text_[at_++])) << (8 * i);
        return value;
    }
    std::string text_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// The standard library writes the engine's whole state as text, and reading that text back with >>
// gives an engine that continues with the same numbers.
std::string state_of(const std::mt19937_64& random) {
    std::ostringstream out;
    out << random;
    return out.str();
}

}  // namespace

// Members are built in the order of their declaration, so network_ exists before trainer_ is given
// it. Only a reference to data is kept, so data must outlive the run.
TrainingRun::TrainingRun(const PackedData& data, const TrainingSettings& settings)
    : data_(data),
      settings_(settings),
      network_(settings.seed),
      trainer_(network_, settings),
      stream_(data, settings.buffer, settings.batch) {}

std::unique_ptr<TrainingRun> TrainingRun::start(const PackedData& data, const TrainingSettings& settings,
                                                std::string& error) {
    if (data.training() == 0 || data.held_back() == 0) {
        error = "too few positions to train on and hold back";
        return nullptr;
    }
    std::unique_ptr<TrainingRun> run(new TrainingRun(data, settings));
    // The stream is prepared first because held_back_loss takes its positions from it when all are
    // kept. The untrained network's loss becomes best_, so the first epoch counts as improved only
    // if it beats that.
    if (!run->stream_.prepare(error) || !run->held_back_loss(run->best_, error)) return nullptr;
    return run;
}

// Reads the fields in the order write_checkpoint puts them. The settings come first, since the run
// can only be built from them; the state is then read straight into the new run, which is thrown
// away if anything fails.
std::unique_ptr<TrainingRun> TrainingRun::resume(const PackedData& data, const std::string& checkpoint, int threads,
                                                 std::string& error) {
    std::ifstream in(checkpoint, std::ios::binary);
    if (!in) {
        error = "cannot read " + checkpoint;
        return nullptr;
    }
    Reader reader(std::string(std::istreambuf_iterator<char>(in), {}));
    const std::string magic = reader.raw(CHECKPOINT_MAGIC.size());
    if (!reader.ok() || magic != std::string(CHECKPOINT_MAGIC.data(), CHECKPOINT_MAGIC.size()) ||
        reader.u32() != CHECKPOINT_VERSION) {
        error = checkpoint + " is no checkpoint of this trainer";
        return nullptr;
    }
    TrainingSettings settings;
    settings.epochs = int(reader.u32());
    settings.batch = std::size_t(reader.u64());
    settings.learning_rate = reader.f64();
    settings.threads = int(reader.u32());
    settings.seed = reader.u64();
    settings.result_weight_start = reader.f64();
    settings.result_weight_end = reader.f64();
    settings.schedule = reader.u32() == 1 ? Schedule::COSINE : Schedule::LINEAR;
    settings.buffer = std::size_t(reader.u64());
    // A count of zero or less keeps the number of threads stored in the file.
    if (threads > 0) settings.threads = threads;
    const std::uint64_t positions = reader.u64();
    const std::uint64_t held_back = reader.u64();
    // Checked before the settings are used to build anything. A file that ends early shows here
    // through ok().
    if (!reader.ok() || settings.batch == 0 || settings.epochs < 1 || settings.threads < 1) {
        error = checkpoint + " is cut short or damaged";
        return nullptr;
    }
    // The batches done and the kept order only have a meaning on data of the same size, so both
    // counts must match.
    if (positions != data.positions() || held_back != data.held_back()) {
        error = checkpoint + " was written by a run on " + std::to_string(positions) + " positions (" +
                std::to_string(held_back) + " held back), not on these " + std::to_string(data.positions()) + " (" +
                std::to_string(data.held_back()) + ")";
        return nullptr;
    }
    std::unique_ptr<TrainingRun> run(new TrainingRun(data, settings));
    run->epoch_ = int(reader.u32());
    run->batches_ = reader.u64();
    run->epoch_loss_ = reader.f64();
    run->epoch_positions_ = reader.u64();
    run->epoch_seconds_ = reader.f64();
    run->best_ = reader.f64();
    run->trainer_.steps() = std::int64_t(reader.u64());
    run->epoch_random_ = reader.text();
    // This is the engine as the epoch began, not as it was when the file was written; begin_epoch
    // draws from it again to reach the same place.
    std::istringstream random_state(run->epoch_random_);
    random_state >> run->trainer_.random();
    const bool read = reader.indices(run->epoch_order_) &&
                      reader.floats(run->network_.parameters(), FloatNetwork::SIZE) &&
                      reader.floats(run->trainer_.first_moments(), FloatNetwork::SIZE) &&
                      reader.floats(run->trainer_.second_moments(), FloatNetwork::SIZE) && reader.at_end();
    // An epoch equal to settings.epochs is valid: it marks a finished run, for which run() has
    // nothing left to do. The order must cover each training position when they are kept and be
    // empty when they are streamed.
    if (!read || !random_state || run->epoch_ < 0 || run->epoch_ > settings.epochs ||
        run->epoch_order_.size() != (run->keeps_all() ? data.training() : 0)) {
        error = checkpoint + " is cut short or damaged";
        return nullptr;
    }
    // Set before the positions are loaded: load_all leaves an order of the right size alone and
    // would otherwise begin with file order.
    if (run->keeps_all()) run->stream_.kept_order() = run->epoch_order_;
    return run;
}

// A field added, removed or moved here needs the same change in resume, and a new
// CHECKPOINT_VERSION so that files in the former layout are refused.
bool TrainingRun::write_checkpoint(const std::string& path, std::string& error) const {
    Bytes out;
    out.raw(std::string_view(CHECKPOINT_MAGIC.data(), CHECKPOINT_MAGIC.size()));
    out.u32(CHECKPOINT_VERSION);
    out.u32(std::uint32_t(settings_.epochs));
    out.u64(settings_.batch);
    out.f64(settings_.learning_rate);
    out.u32(std::uint32_t(settings_.threads));
    out.u64(settings_.seed);
    out.f64(settings_.result_weight_start);
    out.f64(settings_.result_weight_end);
    out.u32(settings_.schedule == Schedule::COSINE ? 1 : 0);
    out.u64(settings_.buffer);
    out.u64(data_.positions());
    out.u64(data_.held_back());
    out.u32(std::uint32_t(epoch_));
    out.u64(batches_);
    out.f64(epoch_loss_);
    out.u64(epoch_positions_);
    out.f64(epoch_seconds_);
    out.f64(best_);
    out.u64(std::uint64_t(trainer_.steps()));
    out.text(epoch_random_);
    out.indices(epoch_order_);
    out.floats(network_.parameters());
    out.floats(trainer_.first_moments());
    out.floats(trainer_.second_moments());
    return tornval::write_file_atomically(
        path, path + ".part",
        [&out](std::ostream& file) { file.write(out.str().data(), std::streamsize(out.str().size())); }, error);
}

bool TrainingRun::held_back_loss(double& loss, std::string& error) const {
    // The final share of the result is used whatever the epoch, so that losses stay comparable
    // while the share in the training targets changes.
    const double weight = settings_.result_weight_end;
    const auto sum = [&](std::span<const PackedRecord> records) {
        return loss_sum(
            network_, records.size(),
            [&](std::size_t i, TrainingPosition& position) { position = unpack(records[i], weight); },
            settings_.threads);
    };
    // Sums are added up and divided once at the end, because chunks of different sizes would
    // distort a mean of their means.
    double total = 0;
    if (stream_.keeps_all()) {
        total = sum(stream_.held_back());
    } else if (!data_.for_each_held_back(
                   HELD_BACK_CHUNK, [&](std::span<const PackedRecord> records) { total += sum(records); }, error)) {
        return false;
    }
    loss = data_.held_back() > 0 ? total / double(data_.held_back()) : 0;
    return true;
}

bool TrainingRun::begin_epoch(std::string& error) {
    // An epoch's order follows from what it begins with, which a checkpoint keeps.
    if (!stream_.prepare(error)) return false;
    // The snapshot must precede the stream's shuffle, which changes both the engine and the order.
    // With batches already done, the snapshot from the epoch's beginning stays as it is.
    if (batches_ == 0) {
        epoch_random_ = state_of(trainer_.random());
        if (stream_.keeps_all()) epoch_order_ = stream_.kept_order();
    }
    if (!stream_.begin_epoch(trainer_.random(), error)) return false;
    std::span<const std::uint32_t> skipped;
    // Each batch is really drawn, not just counted, because a refill on the way takes numbers from
    // the engine. With batches_ at 3, three are dropped and the loop in run() gets the fourth.
    for (std::uint64_t b = 0; b < batches_; ++b) {
        if (!stream_.next_batch(trainer_.random(), skipped, error)) return false;
    }
    return true;
}

bool TrainingRun::run(const std::function<Request()>& request,
                      const std::function<bool(const EpochReport&, const FloatNetwork&, std::string&)>& on_epoch,
                      std::string& error) {
    stopped_ = false;
    while (epoch_ < settings_.epochs) {
        const auto started = std::chrono::steady_clock::now();
        // Adds the time since this call took up the epoch to what was spent on it before a break.
        const auto seconds = [&] {
            return epoch_seconds_ + std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        };
        if (!begin_epoch(error)) return false;
        const double rate = rate_of_epoch(settings_.learning_rate, epoch_, settings_.epochs);
        const double weight = result_weight_of_epoch(settings_, epoch_);
        for (;;) {
            std::span<const std::uint32_t> batch;
            if (!stream_.next_batch(trainer_.random(), batch, error)) return false;
            if (batch.empty()) break;
            epoch_loss_ += trainer_.step(
                batch.size(),
                [&](std::size_t i, TrainingPosition& position) {
                    // The batch's positions lie all over the buffer: each is fetched a few positions ahead.
                    constexpr std::size_t AHEAD = 16;
                    // The bound keeps the look-ahead inside the batch: with 100 positions, the
                    // last fetch ahead is made at i = 83.
                    if (i + AHEAD < batch.size()) __builtin_prefetch(&stream_.record(batch[i + AHEAD]));
                    position = unpack(stream_.record(batch[i]), weight);
                },
                rate);
            epoch_positions_ += batch.size();
            // Counted before the request is asked, so a checkpoint written now includes the batch
            // whose step is already in the weights.
            ++batches_;
            const Request asked = request ? request() : Request::GO_ON;
            if (asked != Request::GO_ON) {
                // The file needs the time so far, but seconds() will add the same span again
                // later. After 30 seconds the file gets 30 and the member goes back to 0; at 50
                // seconds the report then says 50, not 80.
                const double kept_seconds = epoch_seconds_;
                epoch_seconds_ = seconds();
                const bool written = checkpoint_path.empty() || write_checkpoint(checkpoint_path, error);
                epoch_seconds_ = kept_seconds;
                if (!written) return false;
                if (asked == Request::STOP) {
                    // The loop is left here, so the time is kept for good.
                    epoch_seconds_ = seconds();
                    stopped_ = true;
                    return true;
                }
            }
        }
        EpochReport report;
        report.epoch = epoch_ + 1;
        report.rate = rate;
        report.result_weight = weight;
        report.positions = epoch_positions_;
        report.loss = epoch_positions_ > 0 ? epoch_loss_ / double(epoch_positions_) : 0;
        if (!held_back_loss(report.held_back_loss, error)) return false;
        // An equal loss is no improvement.
        report.improved = report.held_back_loss < best_;
        if (report.improved) best_ = report.held_back_loss;
        report.seconds = seconds();
        // A false return ends the run before the epoch is counted as done and before its
        // checkpoint is written.
        if (!on_epoch(report, network_, error)) return false;
        // All of this moves to the next epoch before the checkpoint is written, so a resumed run
        // starts there with no batch to skip.
        ++epoch_;
        batches_ = 0;
        epoch_loss_ = 0;
        epoch_positions_ = 0;
        epoch_seconds_ = 0;
        // begin_epoch would take this snapshot too, but the checkpoint below needs it already.
        epoch_random_ = state_of(trainer_.random());
        if (stream_.keeps_all()) epoch_order_ = stream_.kept_order();
        if (!checkpoint_path.empty() && !write_checkpoint(checkpoint_path, error)) return false;
    }
    return true;
}

}  // namespace network_training
