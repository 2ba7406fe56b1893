// Trains tornval's chess network on self-play positions with their
// searches' scores, packed by pack_positions, and writes it as the engine
// reads it:
//
//   network_trainer --data FILE... --out FILE [--epochs N] [--rate R] [--batch N]
//                   [--result-weight W | --result-weight-start W --result-weight-end W]
//                   [--schedule linear|cosine] [--buffer N] [--threads N] [--seed S]
//                   [--checkpoint FILE] [--resume]
//
// The positions are read from disk in pieces, so memory holds a buffer of
// them (--buffer) whatever the data's size. The games marked held back are
// measured after each epoch, and the network that predicted them best so
// far is written to the output file (tornval/chess/network.bin is the one
// built into the engine). After every epoch the run's state (the weights as
// real numbers, Adam's moments, the random order) goes to the checkpoint
// file; SIGUSR1 writes it in the middle of an epoch, SIGINT or SIGTERM
// writes it and stops (exit status 130). --resume takes the run up from the
// checkpoint, with its settings, and ends as the run would have without the
// break.
#include <csignal>
#include <climits>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/atomic_file.h"
#include "network_training.h"
#include "option_table.h"
#include "training_run.h"

namespace {

namespace chess = tornval::chess;
namespace training = network_training;

// What the command line fills in. The option table's setters write straight into these fields, so
// the object has to stay in place while the table is in use.
struct Settings {
    std::vector<std::string> data;
    training::TrainingSettings training;
    std::string out;
    std::string checkpoint;
    bool resume = false;
    bool threads_given = false;
    // Options of the run itself, which a resumed run takes from its checkpoint.
    std::vector<std::string> run_options;
};

constexpr std::string_view USAGE =
    "usage: network_trainer --data FILE... --out FILE [--epochs N] [--rate R] [--batch N]\n"
    "                       [--result-weight W | --result-weight-start W --result-weight-end W]\n"
    "                       [--schedule linear|cosine] [--buffer N] [--threads N] [--seed S]\n"
    "                       [--checkpoint FILE] [--resume]";

// A setter that also notes the option as one of the run's own.
tool_cli::Setter run_option(Settings& settings, std::string name, tool_cli::Setter set) {
    // The name and the inner setter are moved into the closure, but settings is held by reference.
    // The name is noted before the value is checked, so it is listed even when the setter then
    // reports an error.
    return [&settings, name = std::move(name), set = std::move(set)](const std::vector<std::string>& words) {
        settings.run_options.push_back(name);
        return set(words);
    };
}

tool_cli::Setter share(double& target) {
    return [&target](const std::vector<std::string>& words) {
        std::string error = tool_cli::decimal(target)(words);
        // The number is already stored in target when its range is tested, so after an error
        // target may hold a value outside 0 to 1 and must not be used. Written as a negation, the
        // test refuses NaN too, which compares false with both bounds.
        if (error.empty() && !(target >= 0 && target <= 1)) error = "takes a share from 0 to 1";
        return error;
    };
}

tool_cli::OptionTable option_table(Settings& settings) {
    using tool_cli::Takes;
    // A reference into settings, not a copy: the lambdas below keep it and write through it after
    // this function has returned, which works because settings belongs to the caller.
    training::TrainingSettings& run = settings.training;
    return {"network_trainer",
            std::string(USAGE) +
                "\n\nTrains the chess network on packed positions (pack_positions) and writes the\n"
                "network that predicts the held-back games best, after every epoch that improves\n"
                "on it; checkpoints the run after every epoch, on SIGUSR1, and on SIGINT or SIGTERM,\n"
                "which stop it (exit status 130).\n",
            {
                {"--data", Takes::WORDS, "FILE...", "packed files of positions", tool_cli::words(settings.data)},
                {"--out", Takes::VALUE, "FILE", "the network file to write", tool_cli::text(settings.out)},
                {"--epochs", Takes::VALUE, "N", "passes over the positions (20)",
                 run_option(settings, "--epochs", tool_cli::whole_number(run.epochs, 1, 100000))},
                {"--rate", Takes::VALUE, "R", "Adam's step at the start, falling to a hundredth (0.001)",
                 run_option(settings, "--rate", tool_cli::decimal(run.learning_rate))},
                {"--batch", Takes::VALUE, "N", "positions a step (16384)",
                 run_option(settings, "--batch", tool_cli::whole_number(run.batch, 1, INT_MAX))},
                {"--result-weight", Takes::VALUE, "W", "the share of the game's result in a target, 0 to 1 (0.3)",
                 run_option(settings, "--result-weight",
                            [&run](const std::vector<std::string>& words) {
                                std::string error = share(run.result_weight_start)(words);
                                // With both ends equal the share stays the same over the epochs.
                                // This setter and the ones for the two ends write the same fields,
                                // so whichever runs later wins: 0.3 here and then 0.1 for the end
                                // leaves a share going from 0.3 to 0.1.
                                run.result_weight_end = run.result_weight_start;
                                return error;
                            })},
                {"--result-weight-start", Takes::VALUE, "W", "that share at the first epoch",
                 run_option(settings, "--result-weight-start", share(run.result_weight_start))},
                {"--result-weight-end", Takes::VALUE, "W", "that share at the last epoch",
                 run_option(settings, "--result-weight-end", share(run.result_weight_end))},
                {"--schedule", Takes::VALUE, "linear|cosine", "how the share goes from first to last (linear)",
                 run_option(settings, "--schedule",
                            [&run](const std::vector<std::string>& words) -> std::string {
                                if (words.at(0) == "linear") {
                                    run.schedule = training::Schedule::LINEAR;
                                } else if (words.at(0) == "cosine") {
                                    run.schedule = training::Schedule::COSINE;
                                } else {
                                    return "takes linear or cosine";
                                }
                                return {};
                            })},
                {"--buffer", Takes::VALUE, "N", "positions held in memory and shuffled at once (16777216)",
                 run_option(settings, "--buffer", tool_cli::whole_number(run.buffer, 1, INT_MAX))},
                {"--threads", Takes::VALUE, "N", "threads (the processors there are)",
                 [&settings](const std::vector<std::string>& words) {
                     // Not wrapped in run_option, so the thread count may be given together with
                     // --resume. The flag lets main tell a number that was asked for from the
                     // default it put there itself.
                     settings.threads_given = true;
                     return tool_cli::whole_number(settings.training.threads, 1, 1024)(words);
                 }},
                {"--seed", Takes::VALUE, "S", "the seed of the first weights and the order (1)",
                 run_option(settings, "--seed", tool_cli::whole_number(run.seed, 0, LLONG_MAX))},
                {"--checkpoint", Takes::VALUE, "FILE", "the run's checkpoint (the output file's name + .checkpoint)",
                 tool_cli::text(settings.checkpoint)},
                {"--resume", Takes::NOTHING, "", "take the run up from its checkpoint, with its settings",
                 tool_cli::flag(settings.resume)},
            }};
}

// Serialises the whole network in memory first, then hands the bytes over to be written under the
// name with .part added. False with a reason in error when the writing fails.
bool write_network_file(const std::string& path, const chess::NetworkWeights& weights, std::string& error) {
    const std::vector<std::byte> bytes = chess::write_network(weights);
    return tornval::write_file_atomically(
        path, path + ".part",
        [&bytes](std::ostream& out) {
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        },
        error);
}

// Set by the signal handlers and read by asked. A handler may interrupt the program between any
// two instructions, so it does no more than set a flag of this type, which can be written in one
// piece; volatile makes each check read it afresh.
volatile std::sig_atomic_t stop_asked = 0;
volatile std::sig_atomic_t checkpoint_asked = 0;

void on_stop(int) { stop_asked = 1; }
void on_checkpoint(int) { checkpoint_asked = 1; }

void install_signal_handlers() {
    struct sigaction stop {};
    stop.sa_handler = on_stop;
    // A second signal ends the program at once; reads and writes under way go on.
    stop.sa_flags = SA_RESETHAND | SA_RESTART;
    sigemptyset(&stop.sa_mask);
    // The handler is reset for each signal by itself: after one SIGINT another SIGINT ends the
    // program, while a first SIGTERM still goes to on_stop.
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    struct sigaction checkpoint {};
    checkpoint.sa_handler = on_checkpoint;
    // Without SA_RESETHAND the handler stays in place, so SIGUSR1 can ask for a checkpoint any
    // number of times in a run.
    checkpoint.sa_flags = SA_RESTART;
    sigemptyset(&checkpoint.sa_mask);
    sigaction(SIGUSR1, &checkpoint, nullptr);
}

// Tells the run what the signals have asked for since the last call. Stopping comes first and its
// flag is not cleared, so each later call answers STOP as well.
training::Request asked() {
    if (stop_asked) return training::Request::STOP;
    if (checkpoint_asked) {
        // Cleared so that one signal gives one checkpoint. Several signals between two calls count
        // as one, and a signal that arrives after this line sets the flag again for the next call.
        checkpoint_asked = 0;
        return training::Request::CHECKPOINT;
    }
    return training::Request::GO_ON;
}

}  // namespace

int main(int argc, char* argv[]) {
    Settings settings;
    // hardware_concurrency may return 0 when the number is not known, hence the floor of 1. It is
    // set before the command line is read, so that --threads replaces it.
    settings.training.threads = int(std::max(1u, std::thread::hardware_concurrency()));
    const tool_cli::OptionTable table = option_table(settings);
    if (const std::optional<int> status = tool_cli::read_command_line(table, argc, argv)) {
        return *status;
    }
    if (settings.data.empty() || settings.out.empty()) {
        return tool_cli::command_line_error(table.program, std::string(USAGE));
    }
    // A resumed run goes on with the settings in its checkpoint, so an option such as --rate is
    // refused rather than silently ignored. The message names the first one that was noted.
    if (settings.resume && !settings.run_options.empty()) {
        return tool_cli::command_line_error(table.program, settings.run_options.front() +
                                                               " is the run's own: --resume takes it from "
                                                               "the checkpoint");
    }
    // Derived only after the command line is read, since it needs the final output name: net.bin
    // gives net.bin.checkpoint.
    if (settings.checkpoint.empty()) settings.checkpoint = settings.out + ".checkpoint";
    std::string error;
    // Declared before run, and so destroyed after it; keep that order, as the run is made from
    // this data.
    const std::optional<training::PackedData> data = training::PackedData::open(settings.data, error);
    if (!data) {
        std::cerr << "network_trainer: " << error << "\n";
        return 1;
    }
    std::fprintf(stderr, "%llu positions to train on, %llu held back\n",
                 static_cast<unsigned long long>(data->training()), static_cast<unsigned long long>(data->held_back()));
    // Both ways give a null pointer and a reason on failure. For a resumed run, 0 threads stands
    // for no --threads on the command line; a new run takes its count from settings.training,
    // where main's default or the option has put it.
    std::unique_ptr<training::TrainingRun> run =
        settings.resume ? training::TrainingRun::resume(*data, settings.checkpoint,
                                                        settings.threads_given ? settings.training.threads : 0, error)
                        : training::TrainingRun::start(*data, settings.training, error);
    if (!run) {
        std::cerr << "network_trainer: " << error << "\n";
        return 1;
    }
    // Neither way of making the run sets this for main: resume was told the path only to read
    // from, and start not at all. It has to be set before run->run.
    run->checkpoint_path = settings.checkpoint;
    if (settings.resume) {
        // epoch() counts from 0 and the messages from 1, so a run taken up with epoch() at 4 is
        // reported as in epoch 5.
        std::fprintf(stderr, "taken up in epoch %d after %llu batches, best held-back loss %.6f\n", run->epoch() + 1,
                     static_cast<unsigned long long>(run->batches_done()), run->best_held_back_loss());
    } else {
        std::fprintf(stderr, "held-back loss at the start %.6f\n", run->best_held_back_loss());
    }
    std::fprintf(stderr, "%s\n",
                 run->keeps_all() ? "the positions are held in memory"
                                  : "the positions are streamed from disk, a buffer at a time");
    // Installed only once there is a run to save. Until here the signals keep their default
    // action, which for SIGUSR1 too is to end the program.
    install_signal_handlers();
    // The run gets two callbacks: asked, through which it learns of signals, and one that reports
    // an epoch and writes the network. A false result means failure; a stop that was asked for is
    // not one and is told apart by stopped() below.
    const bool ran = run->run(
        asked,
        [&settings](const training::EpochReport& report, const training::FloatNetwork& network,
                    std::string& write_error) {
            std::fprintf(stderr,
                         "epoch %d: rate %.6f, result weight %.3f, loss %.6f, held-back loss %.6f%s "
                         "(%.1f s, %.0f positions/s)\n",
                         report.epoch, report.rate, report.result_weight, report.loss, report.held_back_loss,
                         report.improved ? ", written" : "", report.seconds,
                         report.seconds > 0 ? double(report.positions) / report.seconds : 0.0);
            // An epoch that brings no improvement returns true without touching the output file,
            // so the best network so far stays there. False therefore means only that writing
            // failed, with the reason in write_error. What is written is the quantised form of the
            // network, not the real numbers being trained.
            return !report.improved || write_network_file(settings.out, *network.quantised(), write_error);
        },
        error);
    if (!ran) {
        std::cerr << "network_trainer: " << error << "\n";
        return 1;
    }
    if (run->stopped()) {
        std::fprintf(stderr, "stopped in epoch %d after %llu batches; %s holds the run (--resume)\n", run->epoch() + 1,
                     static_cast<unsigned long long>(run->batches_done()), settings.checkpoint.c_str());
        // 130 is the shell's customary status for an end by SIGINT, 128 + 2; it is returned after
        // SIGTERM as well. Scripts can thus tell a stopped run from a failed one, which gives 1,
        // and from a finished one, which gives 0.
        return 130;
    }
    return 0;
}
