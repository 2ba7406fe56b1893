/*
 * Checks that training from a packed file ends with the weights of a plain trainer that holds
 * every position, and that a run broken off and resumed from its checkpoint ends as one left
 * alone. PackedGames makes seeded random games and packs them; in_memory_run and run_on each fill
 * an Outcome, and the tests compare these. Further tests look at the batches of a streamed epoch
 * and at checkpoints and data that must be refused.
 */
#include "training_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "chess/network.h"
#include "network_training.h"
#include "scored_games.h"
#include "support/temporary_directory.h"
#include "training_stream.h"

namespace network_training {
namespace {

namespace chess = tornval::chess;

// Packed positions of random games in a folder of their own.
class PackedGames {
public:
    // The text is kept beside the packed file so that the reference trainer can read the very
    // games the run streams. The writer is finished before out closes at the end of this scope,
    // and data() can open the file only after that.
    PackedGames(int games, int plies, std::uint64_t seed) : text_(scored_games_text(games, plies, seed)) {
        std::ofstream out(path(), std::ios::binary);
        PackedWriter writer(out);
        std::istringstream lines(text_);
        writer.add_text(lines);
        writer.finish();
    }
    [[nodiscard]] std::string path() const { return folder_ / "positions.pack"; }
    [[nodiscard]] std::string file(const std::string& name) const { return folder_ / name; }
    [[nodiscard]] const std::string& text() const { return text_; }
    // If the file does not open, the error is recorded first; value() then throws, which ends the
    // test.
    [[nodiscard]] PackedData data() const {
        std::string error;
        std::optional<PackedData> data = PackedData::open({path()}, error);
        EXPECT_TRUE(data) << error;
        return std::move(data).value();
    }

private:
    TemporaryDirectory folder_;
    std::string text_;
};

// The buffer, the schedule and the result weights stay at their defaults; a test that needs others
// sets them on the returned copy.
TrainingSettings small_run() {
    TrainingSettings settings;
    settings.epochs = 3;
    settings.batch = 32;
    settings.threads = 2;
    settings.seed = 11;
    settings.learning_rate = 0.002;
    return settings;
}

// What a run did: its weights at the end, each epoch's losses, and the
// network it would write (the best on the held-back games).
struct Outcome {
    std::vector<float> parameters;
    std::vector<double> losses;
    std::vector<double> held_back_losses;
    // Stays empty when no epoch improved on the held-back loss.
    std::vector<std::byte> best_network;
};

// The trainer as it was, every position in memory: the reference the streamed run must match.
Outcome in_memory_run(const std::string& text, const TrainingSettings& settings) {
    TrainingData data;
    std::size_t games = 0;
    std::istringstream lines(text);
    // The result weight is applied once, on reading, so this reference fits only settings whose
    // result weight is the same in every epoch.
    read_training_data(lines, settings.result_weight_start, data, games);
    FloatNetwork network(settings.seed);
    Trainer trainer(network, settings);
    Outcome outcome;
    // The untrained network sets the mark, so a network is kept only if training beat it; an equal
    // loss does not replace the earlier one.
    double best = mean_loss(network, data.held_back, settings.threads);
    for (int epoch = 0; epoch < settings.epochs; ++epoch) {
        outcome.losses.push_back(
            trainer.epoch(data.training, rate_of_epoch(settings.learning_rate, epoch, settings.epochs)));
        const double held_back = mean_loss(network, data.held_back, settings.threads);
        outcome.held_back_losses.push_back(held_back);
        if (held_back < best) {
            best = held_back;
            outcome.best_network = chess::write_network(*network.quantised());
        }
    }
    outcome.parameters = network.parameters();
    return outcome;
}

// Runs run on (to its end, or until stop_after batches in all, counted from
// batches_before), adding what it did to outcome.
void run_on(TrainingRun& run, Outcome& outcome, std::uint64_t stop_after = 0, std::uint64_t checkpoint_after = 0) {
    // Starts at zero on each call, also for a resumed run, so both limits count the batches of
    // this call alone.
    std::uint64_t batches = 0;
    std::string error;
    const bool ran = run.run(
        [&] {
            ++batches;
            // batches is at least 1 here, so a limit of 0 never matches. A stop wins if both
            // limits name the same batch.
            if (batches == stop_after) return Request::STOP;
            return batches == checkpoint_after ? Request::CHECKPOINT : Request::GO_ON;
        },
        [&](const EpochReport& report, const FloatNetwork& network, std::string&) {
            // Losses are appended and the best network is replaced only on a gain. A broken run
            // can thus pass the same Outcome to both halves, and the resumed half must remember
            // the best loss so far or it would overwrite the network with a worse one.
            outcome.losses.push_back(report.loss);
            outcome.held_back_losses.push_back(report.held_back_loss);
            if (report.improved) outcome.best_network = chess::write_network(*network.quantised());
            return true;
        },
        error);
    // A failed assertion leaves only this helper: the calling test goes on, with the parameters
    // not updated.
    ASSERT_TRUE(ran) << error;
    outcome.parameters = run.network().parameters();
}

TEST(TrainingRun, TrainsFromThePackedFileAsTheTrainerHoldingEveryPositionDid) {
    const PackedGames games(40, 30, 3);
    const TrainingSettings settings = small_run();
    const Outcome expected = in_memory_run(games.text(), settings);
    // Two empty networks would compare equal and prove nothing.
    ASSERT_FALSE(expected.best_network.empty());

    const PackedData data = games.data();
    std::string error;
    const std::unique_ptr<TrainingRun> run = TrainingRun::start(data, settings, error);
    ASSERT_TRUE(run) << error;
    EXPECT_TRUE(run->keeps_all());
    Outcome outcome;
    run_on(*run, outcome);
    // Compared exactly, not within a tolerance: the order of the batches and the sums behind each
    // step must agree. A bare true or false keeps thousands of floats out of the failure message.
    EXPECT_TRUE(outcome.parameters == expected.parameters) << "the weights differ";
    EXPECT_TRUE(outcome.best_network == expected.best_network) << "the network written differs";
    EXPECT_EQ(outcome.losses, expected.losses);
    ASSERT_EQ(outcome.held_back_losses.size(), expected.held_back_losses.size());
    for (std::size_t e = 0; e < expected.held_back_losses.size(); ++e) {
        // Summed in another order, the same to rounding.
        EXPECT_NEAR(outcome.held_back_losses[e], expected.held_back_losses[e], 1e-12) << "epoch " << e + 1;
    }
}

TEST(TrainingRun, AnInterruptedRunEndsAsTheRunWithoutTheBreak) {
    struct Case {
        std::string name;
        std::size_t buffer;
        std::uint64_t checkpoint_after;  // batches, 0 for none
        std::uint64_t stop_after;
    };
    // About 31 batches an epoch; with a buffer of 200 the positions are streamed.
    const std::vector<Case> cases = {
        {"in memory, within the first epoch", std::size_t(1) << 20, 0, 5},
        {"in memory, checkpoint asked, within the second", std::size_t(1) << 20, 9, 40},
        {"streamed, within the first epoch", 200, 0, 7},
        {"streamed, checkpoint asked, within the third", 200, 3, 70},
    };
    const PackedGames games(40, 30, 4);
    const PackedData data = games.data();
    // At about 31 batches an epoch, a stop after 40 falls in the second epoch and one after 70 in
    // the third. Both come well after the checkpoint asked for at batch 9 or 3, so resuming from
    // that older state would show in batches_done.
    for (const Case& c : cases) {
        TrainingSettings settings = small_run();
        settings.buffer = c.buffer;
        // With the result weight and the learning rate both changing over the run, a resumed run
        // that lost its epoch or its settings would end with other weights.
        settings.result_weight_start = 0.1;
        settings.result_weight_end = 0.6;
        settings.schedule = Schedule::COSINE;
        std::string error;
        Outcome whole;
        const std::unique_ptr<TrainingRun> uninterrupted = TrainingRun::start(data, settings, error);
        ASSERT_TRUE(uninterrupted) << error;
        EXPECT_EQ(uninterrupted->keeps_all(), c.buffer > 1000) << c.name;
        run_on(*uninterrupted, whole);

        Outcome broken;
        const std::string checkpoint = games.file("run.checkpoint");
        const std::unique_ptr<TrainingRun> first = TrainingRun::start(data, settings, error);
        ASSERT_TRUE(first) << error;
        // Set before the run starts, so that the stop has a place to leave the state that resume
        // reads below. Each case writes over the file of the one before.
        first->checkpoint_path = checkpoint;
        run_on(*first, broken, c.stop_after, c.checkpoint_after);
        // A run that reached its end before the stop would make the comparison below empty of
        // meaning.
        ASSERT_TRUE(first->stopped()) << c.name;
        // No settings are passed: the schedule and the rest have to come back from the checkpoint.
        const std::unique_ptr<TrainingRun> second = TrainingRun::resume(data, checkpoint, 0, error);
        ASSERT_TRUE(second) << c.name << ": " << error;
        EXPECT_EQ(second->epoch(), first->epoch()) << c.name;
        EXPECT_EQ(second->batches_done(), first->batches_done()) << c.name;
        EXPECT_EQ(second->settings().schedule, Schedule::COSINE) << c.name;
        run_on(*second, broken);

        EXPECT_TRUE(broken.parameters == whole.parameters) << c.name << ": the weights differ";
        EXPECT_TRUE(broken.best_network == whole.best_network) << c.name << ": the network written differs";
        EXPECT_EQ(broken.losses, whole.losses) << c.name;
        // Exact here, unlike the comparison with the in-memory trainer, because both sides add up
        // the losses in the same order.
        EXPECT_EQ(broken.held_back_losses, whole.held_back_losses) << c.name;
    }
}

TEST(TrainingRun, AStreamedEpochTrainsOnEveryPositionOnceInFullBatches) {
    const PackedGames games(30, 20, 6);
    const PackedData data = games.data();
    std::vector<PackedRecord> all(data.positions());
    ASSERT_TRUE(data.files()[0].read(0, all));
    std::vector<PackedRecord> training;
    std::copy_if(all.begin(), all.end(), std::back_inserter(training),
                 [](const PackedRecord& record) { return !is_held_back_record(record); });
    // Sorted, the two lists compare as collections with repeats, so a position left out or drawn
    // twice shows whatever the order of the epoch.
    std::sort(training.begin(), training.end());

    TrainingStream stream(data, 100, 16);
    ASSERT_FALSE(stream.keeps_all());
    std::mt19937_64 random(1);
    std::vector<std::vector<PackedRecord>> epochs;
    for (int epoch = 0; epoch < 2; ++epoch) {
        std::string error;
        ASSERT_TRUE(stream.begin_epoch(random, error)) << error;
        std::vector<PackedRecord> seen;
        std::vector<std::size_t> sizes;
        for (;;) {
            std::span<const std::uint32_t> batch;
            ASSERT_TRUE(stream.next_batch(random, batch, error)) << error;
            // An empty batch marks the end of the epoch.
            if (batch.empty()) break;
            sizes.push_back(batch.size());
            for (const std::uint32_t index : batch) seen.push_back(stream.record(index));
        }
        ASSERT_FALSE(sizes.empty());
        // Only the last batch may be short: 50 positions would come as 16, 16, 16 and 2.
        for (std::size_t b = 0; b + 1 < sizes.size(); ++b) EXPECT_EQ(sizes[b], 16u) << "batch " << b;
        // Kept before the sort below, since the last check compares the orders drawn.
        epochs.push_back(seen);
        std::sort(seen.begin(), seen.end());
        EXPECT_TRUE(seen == training) << "epoch " << epoch + 1;
    }
    EXPECT_FALSE(epochs[0] == epochs[1]) << "each epoch draws its own order";
}

TEST(TrainingRun, ACheckpointGoesOnlyWithItsOwnData) {
    const PackedGames games(20, 20, 7);
    const PackedGames other(21, 20, 8);
    const PackedData data = games.data();
    TrainingSettings settings = small_run();
    settings.epochs = 1;
    std::string error;
    const std::unique_ptr<TrainingRun> run = TrainingRun::start(data, settings, error);
    ASSERT_TRUE(run) << error;
    const std::string checkpoint = games.file("run.checkpoint");
    // Written before any batch is trained: the checks below concern only whether the file is
    // accepted.
    ASSERT_TRUE(run->write_checkpoint(checkpoint, error)) << error;

    const PackedData other_data = other.data();
    EXPECT_FALSE(TrainingRun::resume(other_data, checkpoint, 0, error));
    EXPECT_NE(error.find("was written by a run on"), std::string::npos) << error;

    std::ifstream in(checkpoint, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    struct Case {
        std::string bytes;
        std::string error;
    };
    const std::vector<Case> cases = {
        {bytes.substr(0, bytes.size() - 3), "cut short or damaged"},
        {bytes + "x", "cut short or damaged"},
        {"TVNN" + bytes.substr(4), "no checkpoint"},
        {"", "no checkpoint"},
    };
    for (const Case& c : cases) {
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before resume reads them. One byte too many is refused just as three too few are, while
        // a changed start or an empty file does not count as a checkpoint at all.
        std::ofstream(checkpoint, std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_FALSE(TrainingRun::resume(data, checkpoint, 0, error)) << c.error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    EXPECT_FALSE(TrainingRun::resume(data, games.file("missing"), 0, error));
}

TEST(TrainingRun, RefusesDataWithNothingHeldBack) {
    // Fewer than nine games: none of them is held back.
    const PackedGames games(5, 10, 9);
    // Up to fifty positions could be trained on, but without held-back ones there is no loss to
    // choose the best network by.
    const PackedData data = games.data();
    std::string error;
    EXPECT_FALSE(TrainingRun::start(data, small_run(), error));
    EXPECT_NE(error.find("too few positions"), std::string::npos) << error;
}

}  // namespace
}  // namespace network_training
