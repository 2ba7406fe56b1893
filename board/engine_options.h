#pragma once

#include <array>

// The two engine options of the Options menu, Time and Knowledge, as the
// check marks of their items. The menus show this value and their handlers
// change it; the start-up sequence and the settings file read it.
namespace engine_options {

inline constexpr std::array<int, 7> TIME_SECONDS = {3, 5, 7, 10, 15, 20, 30};
inline constexpr std::array<int, 3> KNOWLEDGE_LEVELS = {1, 2, 3};

// Which item of each submenu is checked, in menu order. The handlers leave
// exactly one Time item and at most one Knowledge item checked; the rules
// below read any marks the way the menus would.
struct Options {
    // As the window is designed: "7 sec" checked, no Knowledge item.
    std::array<bool, TIME_SECONDS.size()> time_checked = {false, false, true, false, false, false, false};
    std::array<bool, KNOWLEDGE_LEVELS.size()> knowledge_checked = {};

    friend bool operator==(const Options&, const Options&) = default;
};

// The seconds of the first checked Time item; 7 when none is checked.
[[nodiscard]] int get_time_sec(const Options& options);
// Checks the Time item of that many seconds alone, or "7 sec" for a number
// no item stands for.
void set_time_sec(Options& options, int seconds);

// 1, 2 or 3 checks that Knowledge item alone; any other number changes no item.
void check_knowledge(Options& options, long level);
// The level the start-up sequence sends: the first checked in the order 1, 2,
// 3; 0, and so no style command, when none is checked.
[[nodiscard]] int first_checked_knowledge(const Options& options);
// The level the settings file keeps: the highest checked; 1 when none is
// checked, so that a file without a valid level gets one at the next save.
[[nodiscard]] int stored_knowledge(const Options& options);

}  // namespace engine_options
