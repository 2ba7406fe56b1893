// Cost of one tick of the board timer and of appending a transcript line.
// Run: bench_tick [--benchmark_filter=...]. A tick must not grow with the
// transcript: the 1,000,000-line figure stays within 1.5x the 1,000-line one.
// Each line is classified once, as it is appended: that cost is the
// append's, and the tick and the window read the classified lines.
#include "board/analysis_state.h"
#include "board/position_poller.h"
#include "engine/engine_reply.h"
#include "engine/transcript.h"

#include <benchmark/benchmark.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

namespace {

// A host that does nothing: the tick's own work is all that is measured.
class NoOpHost : public PollerHost {
public:
    explicit NoOpHost(const Transcript& transcript) : transcript_(transcript) {}

    bool forms_ready() const override { return true; }
    const Transcript& transcript() const override { return transcript_; }
    std::string prog_name() const override { return "tornval.exe"; }
    void set_caption(const std::string&) override {}
    void set_application_title(const std::string&) override {}
    void send_command(const std::string&) override {}
    int checked_knowledge() const override { return 2; }
    int chosen_elo() const override { return 0; }
    int get_time_sec() const override { return 7; }
    void draw_position(const std::string&) override {}
    void mark_square(int) override {}
    void paint() override {}
    void set_status(const std::string&) override {}

private:
    const Transcript& transcript_;
};

// A transcript of engine chatter with neither a position reply nor a status line.
Transcript chatter(std::size_t lines) {
    // Limits wide enough to keep every line.
    Transcript transcript(lines, std::numeric_limits<std::size_t>::max());
    for (std::size_t i = 0; i < lines; ++i) {
        transcript.append(i % 2 == 0 ? "#info depth " + std::to_string(i % 30) + " nodes 123456"
                                     : std::string("error: unknown command"));
    }
    return transcript;
}

void BM_TickWithoutReplies(benchmark::State& state) {
    const Transcript transcript = chatter(static_cast<std::size_t>(state.range(0)));
    NoOpHost host(transcript);
    PositionPoller poller;
    while (!poller.startup_done()) poller.tick(host);
    for (auto _ : state) {
        poller.tick(host);
        benchmark::DoNotOptimize(poller.tick_count());
    }
}
BENCHMARK(BM_TickWithoutReplies)->Arg(1'000)->Arg(100'000)->Arg(1'000'000);

// The same tick with the window Moves and analysis open: besides the board's
// tick, the window reads the batch of lines that arrived in those 100 ms (a
// position, a move list and the engine's thinking), whatever the length of
// the transcript before them.
void BM_TickWithAnalysisOpen(benchmark::State& state) {
    Transcript transcript = chatter(static_cast<std::size_t>(state.range(0)));
    const std::array<std::string, 6> batch = {
        "position rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2",
        "# notation 2 1. e4 e5",
        "# depth 10 seldepth 18 score cp 31 nodes 812345 nps 1002345 hashfull 40 time 810 pv g1f3 b8c6 f1b5 a7a6",
        "# depth 11 seldepth 20 score cp 28 nodes 1612345 nps 1012345 hashfull 70 time 1590 pv g1f3 b8c6 f1b5 a7a6",
        "# depth 12 seldepth 24 score cp 30 nodes 3012345 nps 1022345 hashfull 97 time 2950 pv g1f3 b8c6 f1b5 g8f6",
        "# hint Nf3",
    };
    for (const std::string& line : batch) transcript.append(line);
    NoOpHost host(transcript);
    PositionPoller poller;
    analysis::AnalysisState analysis;
    while (!poller.startup_done()) poller.tick(host);
    // Classified once, as they join the transcript (that cost is the append's).
    std::vector<engine_reply::Reply> replies;
    for (const std::string& line : batch) replies.push_back(engine_reply::classify(line));
    for (auto _ : state) {
        poller.tick(host);
        for (const engine_reply::Reply& reply : replies) analysis.read(reply);
        benchmark::DoNotOptimize(analysis.take_position_changed());
        benchmark::DoNotOptimize(analysis.thinking().size());
    }
}
BENCHMARK(BM_TickWithAnalysisOpen)->Arg(1'000)->Arg(100'000)->Arg(1'000'000);

void BM_TranscriptAppend(benchmark::State& state) {
    constexpr std::size_t CLEAR_AT = 1 << 16;
    const std::array<std::string, 4> lines = {
        "position rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
        "Illegal move",
        ">> getboard\n",
        "#info depth 12 score 31 nodes 1234567",
    };
    Transcript transcript;
    std::size_t next = 0;
    for (auto _ : state) {
        transcript.append(lines[next]);
        next = (next + 1) % lines.size();
        if (transcript.size() == CLEAR_AT) transcript.clear();
    }
    benchmark::DoNotOptimize(transcript.newest_status_line());
}
BENCHMARK(BM_TranscriptAppend);

}  // namespace

BENCHMARK_MAIN();
