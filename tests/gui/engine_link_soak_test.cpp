// Soak tests of the engine link through the real windows: many start/kill
// cycles, an engine that floods 100 MB of output, and one that stops reading.
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QTest>
#include <dirent.h>
#include <sys/wait.h>
#include <fstream>
#include <string>
#include <unistd.h>

#include "gui_fixture.h"

namespace {

// AddressSanitizer keeps freed memory in quarantine, so resident size says
// nothing of growth there; LeakSanitizer checks for leaks instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool RESIDENT_SIZE_MEANS_GROWTH = false;
#else
constexpr bool RESIDENT_SIZE_MEANS_GROWTH = true;
#endif

// Descriptors this process holds now.
int open_descriptors() {
    int count = 0;
    if (DIR* folder = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(folder)) count += entry->d_name[0] != '.' ? 1 : 0;
        ::closedir(folder);
    }
    return count - 1;  // the listing's own
}

// Resident memory of this process, in bytes.
long resident_bytes() {
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

// Children of this process that have ended and not been reaped.
int zombie_children() {
    int count = 0;
    const std::string me = std::to_string(::getpid());
    if (DIR* folder = ::opendir("/proc")) {
        while (const dirent* entry = ::readdir(folder)) {
            std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
            std::string pid, name, state, parent;
            if (!(stat >> pid >> name >> state >> parent)) continue;
            count += state == "Z" && parent == me ? 1 : 0;
        }
        ::closedir(folder);
    }
    return count;
}

class EngineLinkSoak : public WindowsFixture {
protected:
    void SetUp() override {
        WindowsFixture::SetUp();
        // Engines of earlier tests in this process, asked to quit when their
        // windows went, are reaped here so that they do not count as ours.
        QTest::qWait(200);
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        create_windows(default_parameters());
        control<QCheckBox>("chb_enable")->setChecked(true);
        console->chb_enableClick();
    }
};

TEST_F(EngineLinkSoak, AThousandStartKillCyclesLeaveNoDescriptorZombieOrMemoryBehind) {
    auto cycles = [&](int count) {
        for (int i = 0; i < count; ++i) {
            console->cmd_killClick();
            console->cmd_startClick();
        }
        QCoreApplication::processEvents();
    };
    cycles(50);  // settles the allocator and the toolkit's caches
    const int descriptors = open_descriptors();
    const long resident = resident_bytes();
    cycles(1000);
    app->session().send("getboard");
    ASSERT_TRUE(wait_until([&] { return transcript().newest_position_line().has_value(); }));
    EXPECT_EQ(open_descriptors(), descriptors);
    EXPECT_EQ(zombie_children(), 0);
    const long growth = resident_bytes() - resident;
    std::printf("start/kill: %d descriptors before and after, resident %ld -> %ld KiB\n", descriptors, resident / 1024,
                (resident + growth) / 1024);
    // The transcript's kill and echo lines are all that may stay.
    if (RESIDENT_SIZE_MEANS_GROWTH) {
        EXPECT_LT(growth, 4L << 20);
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

// Reads a flood of output as fast as the session allows while the board's
// timer keeps ticking and painting; returns the longest pause between two
// board ticks and the longest single reading, in milliseconds.
struct FloodResult {
    qint64 longest_tick_gap_ms = 0;
    qint64 longest_reading_ms = 0;
    double seconds = 0;
    bool finished = false;
};

class EngineFlood : public EngineLinkSoak, public testing::WithParamInterface<const char*> {
protected:
    FloodResult flood(const std::string& command, std::size_t bytes) {
        QElapsedTimer clock;
        clock.start();
        qint64 last_tick = 0;
        FloodResult result;
        // The board ticks on the session's clock, as in the program.
        const QMetaObject::Connection ticks = QObject::connect(&app->session(), &EngineSession::read_tick, board, [&] {
            const qint64 now = clock.elapsed();
            result.longest_tick_gap_ms = std::max(result.longest_tick_gap_ms, now - last_tick);
            last_tick = now;
            board->Timer1Timer();
            board->paint_board();
        });
        // An engine that floods before it has answered would be taken for yes.
        EXPECT_TRUE(let_engine_answer());
        app->session().send(command + " " + std::to_string(bytes));
        // The flood may end inside a line: end it, then say so.
        app->session().send("sayraw 0a");
        app->session().send("say done");
        last_tick = clock.elapsed();
        // The flood ends with "done"; the board's own commands may answer after it.
        auto done = [&] {
            for (std::size_t i = transcript().size(), seen = 0; i > 0 && seen < 8; --i, ++seen)
                if (transcript().line(i - 1) == "done") return true;
            return false;
        };
        while (!done()) {
            QElapsedTimer reading;
            reading.start();
            app->session().read_output();
            result.longest_reading_ms = std::max(result.longest_reading_ms, reading.elapsed());
            QCoreApplication::processEvents();
            if (clock.elapsed() > 120'000) break;
        }
        QObject::disconnect(ticks);
        result.seconds = clock.elapsed() / 1000.0;
        result.finished = done();
        return result;
    }
};

TEST_P(EngineFlood, HundredMegabytesKeepTheBoardTickingAndTheMemoryBounded) {
    constexpr std::size_t HUNDRED_MB = 100u << 20;
    const long resident = resident_bytes();
    const FloodResult result = flood(GetParam(), HUNDRED_MB);
    ASSERT_TRUE(result.finished);

    EXPECT_LE(transcript().size(), Transcript::DEFAULT_MAX_LINES);
    EXPECT_LE(transcript().bytes(), Transcript::DEFAULT_MAX_BYTES);
    const long growth = resident_bytes() - resident;
    std::printf("%s: %.1f s, longest tick gap %lld ms, longest reading %lld ms, %zu lines kept, resident +%ld KiB\n",
                GetParam(), result.seconds, static_cast<long long>(result.longest_tick_gap_ms),
                static_cast<long long>(result.longest_reading_ms), transcript().size(), growth / 1024);
    // The kept lines' text, their bookkeeping, and the view's.
    if (RESIDENT_SIZE_MEANS_GROWTH) {
        EXPECT_LT(growth, 160L << 20);
    }
    // No pause between two ticks longer than one period beyond a reading
    // and a paint: the board never freezes while the engine floods.
    EXPECT_LE(result.longest_tick_gap_ms, 2 * 100 + 2 * result.longest_reading_ms + 100);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutLineFeeds, EngineFlood, testing::Values("flood", "floodraw"));

TEST_F(EngineLinkSoak, AnEngineThatStopsReadingNeverBlocksTheBoard) {
    app->session().send("hang");
    const std::string long_command = "say " + std::string(60'000, 'x');
    int refused = 0;
    // Far more than any pipe holds: once it is full, every write is refused at once.
    for (int i = 0; i < 400; ++i) {
        app->session().send(long_command);
        refused += transcript().line(transcript().size() - 1) == "error write to pipe" ? 1 : 0;
        board->Synchronize1Click();
    }
    EXPECT_GT(refused, 0);
    console->cmd_killClick();
    console->cmd_startClick();
    app->session().send("getboard");
    EXPECT_TRUE(wait_until([&] { return transcript().newest_position_line().has_value(); }));
}

}  // namespace
