// Starts a program on the X display and measures how long its first window
// takes to appear (the server's MapNotify for a new top-level window), then,
// after a settling time, the program's resident memory (VmRSS), and ends it.
//
//   window_start_bench [--settle-ms N] [--timeout-ms N] -- PROGRAM [ARGUMENTS...]
//
// Prints one line: "<seconds to the first map> <VmRSS in kB> <seconds the
// main thread ran> <seconds it waited for a processor>", the last two up to
// the map. Run it without a window manager, so that the program's own window
// is mapped on the root.
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <utility>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int settle_ms = 3000;
    int timeout_ms = 20000;
    std::vector<std::string> command;
};

std::optional<Options> parse(int argc, char** argv) {
    Options options;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--") {
            ++i;
            break;
        }
        if ((word == "--settle-ms" || word == "--timeout-ms") && i + 1 < argc) {
            (word == "--settle-ms" ? options.settle_ms : options.timeout_ms) = std::atoi(argv[++i]);
            continue;
        }
        return std::nullopt;
    }
    for (; i < argc; ++i) options.command.emplace_back(argv[i]);
    if (options.command.empty()) return std::nullopt;
    return options;
}

// The program's resident memory in kB, from /proc; -1 when it cannot be read.
long resident_kb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// The main thread's time on a processor and waiting for one, in seconds,
// from /proc (schedstat); both -1 when they cannot be read.
std::pair<double, double> scheduled_seconds(pid_t pid) {
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    double running_ns = -1e9;
    double waiting_ns = -1e9;
    schedstat >> running_ns >> waiting_ns;
    return {running_ns / 1e9, waiting_ns / 1e9};
}

// Waits for the first MapNotify of a window that is not override-redirect
// (a menu or a tooltip is); false when the time runs out.
bool wait_for_map(xcb_connection_t* connection, Clock::time_point deadline) {
    const int descriptor = xcb_get_file_descriptor(connection);
    while (Clock::now() < deadline) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                                !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
            std::free(event);
            if (mapped) return true;
        }
        if (xcb_connection_has_error(connection)) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd wait{descriptor, POLLIN, 0};
        ::poll(&wait, 1, static_cast<int>(std::max<long long>(left, 0)));
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: %s [--settle-ms N] [--timeout-ms N] -- PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    int screen_number = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen_number);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "window_start_bench: cannot open the display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen_number; ++i) xcb_screen_next(&screens);
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_void_cookie_t selected =
        xcb_change_window_attributes_checked(connection, screens.data->root, XCB_CW_EVENT_MASK, &mask);
    if (xcb_generic_error_t* error = xcb_request_check(connection, selected)) {
        std::free(error);
        std::fprintf(stderr, "window_start_bench: cannot watch the root window\n");
        return 1;
    }

    std::vector<char*> arguments;
    for (const std::string& word : options->command) arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);
    const Clock::time_point started = Clock::now();
    pid_t pid = -1;
    if (const int error = posix_spawnp(&pid, arguments[0], nullptr, nullptr, arguments.data(), environ)) {
        std::fprintf(stderr, "window_start_bench: %s: %s\n", arguments[0], std::strerror(error));
        return 1;
    }
    const bool mapped = wait_for_map(connection, started + std::chrono::milliseconds(options->timeout_ms));
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    const auto [running, waiting] = scheduled_seconds(pid);
    long kb = -1;
    if (mapped) {
        ::usleep(static_cast<useconds_t>(options->settle_ms) * 1000);
        kb = resident_kb(pid);
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    xcb_disconnect(connection);
    if (!mapped) {
        std::fprintf(stderr, "window_start_bench: no window appeared\n");
        return 1;
    }
    std::printf("%.4f %ld %.4f %.4f\n", seconds, kb, running, waiting);
    return 0;
}
