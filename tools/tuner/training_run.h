#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "network_training.h"
#include "training_stream.h"

// A whole training run of the chess network on packed files: epochs of
// Adam steps on batches streamed from the files, the share of the result in
// the targets going from its first value to its last, the held-back
// positions measured after each epoch, and checkpoints from which an
// interrupted run goes on exactly as it would have without the break.
namespace network_training {

// What one epoch did.
struct EpochReport {
    int epoch = 0;  // 1 first
    double rate = 0;
    double result_weight = 0;
    double loss = 0;            // the mean loss of its batches
    double held_back_loss = 0;  // after it, with the last epoch's share of the result
    bool improved = false;      // on every epoch before it and the network at the start
    std::uint64_t positions = 0;
    double seconds = 0;
};

// What the run is asked after each batch.
enum class Request { GO_ON, CHECKPOINT, STOP };

// The checkpoint: "TVCK", a version, the run's settings, the number of
// positions of its data, where it stands (epoch, batches of it done, the
// random engine and, when the positions are kept in memory, their order as
// the epoch began), Adam's step count and moments and the weights as real
// numbers; every number little-endian.
inline constexpr std::uint32_t CHECKPOINT_VERSION = 1;

class TrainingRun {
public:
    // A new run from weights drawn at random by settings.seed; nothing and
    // the reason in error when the data holds no position to train on or
    // none to hold back.
    [[nodiscard]] static std::unique_ptr<TrainingRun> start(const PackedData& data, const TrainingSettings& settings,
                                                            std::string& error);
    // The run a checkpoint file was written by, with its settings (threads
    // excepted, which may change between machines); nothing and the reason
    // in error when the file is no checkpoint or was written on other data.
    [[nodiscard]] static std::unique_ptr<TrainingRun> resume(const PackedData& data, const std::string& checkpoint,
                                                             int threads, std::string& error);

    // Trains to the last epoch, or until request says STOP; after each
    // epoch calls on_epoch, which may write the network and returns false
    // with a reason to end the run. A checkpoint is written to
    // checkpoint_path (when it is not empty) after every epoch and when
    // request says CHECKPOINT or STOP. False and the reason when the data
    // cannot be read or a checkpoint not written.
    [[nodiscard]] bool run(const std::function<Request()>& request,
                           const std::function<bool(const EpochReport&, const FloatNetwork&, std::string&)>& on_epoch,
                           std::string& error);

    [[nodiscard]] bool write_checkpoint(const std::string& path, std::string& error) const;

    std::string checkpoint_path;

    [[nodiscard]] const TrainingSettings& settings() const { return settings_; }
    [[nodiscard]] const FloatNetwork& network() const { return network_; }
    [[nodiscard]] bool stopped() const { return stopped_; }
    // The epoch under way or next (0 first), and the batches of it done.
    [[nodiscard]] int epoch() const { return epoch_; }
    [[nodiscard]] std::uint64_t batches_done() const { return batches_; }
    // The lowest held-back loss so far (at the start: the first network's).
    [[nodiscard]] double best_held_back_loss() const { return best_; }
    [[nodiscard]] bool keeps_all() const { return stream_.keeps_all(); }

    // The mean loss of the held-back positions with the last epoch's share
    // of the result; false and the reason when the files cannot be read.
    [[nodiscard]] bool held_back_loss(double& loss, std::string& error) const;

private:
    TrainingRun(const PackedData& data, const TrainingSettings& settings);
    // Starts the epoch under way; skips the batches already done of it.
    bool begin_epoch(std::string& error);

    const PackedData& data_;
    TrainingSettings settings_;
    FloatNetwork network_;
    Trainer trainer_;
    TrainingStream stream_;
    int epoch_ = 0;
    std::uint64_t batches_ = 0;
    double epoch_loss_ = 0;
    std::uint64_t epoch_positions_ = 0;
    double epoch_seconds_ = 0;
    double best_ = 0;
    bool stopped_ = false;
    // The random engine and the kept positions' order as the epoch under way began.
    std::string epoch_random_;
    std::vector<std::uint32_t> epoch_order_;
};

}  // namespace network_training
