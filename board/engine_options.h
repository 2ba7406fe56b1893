#pragma once

#include <array>
#include <string>

// The two engine options of the Options menu, Time and Knowledge, as the
// check marks of their items. The menus show this value and their handlers
// change it; the start-up sequence and the settings file read it.
namespace engine_options {

inline constexpr std::array<int, 7> TIME_SECONDS = {3, 5, 7, 10, 15, 20, 30};
inline constexpr std::array<int, 3> KNOWLEDGE_LEVELS = {1, 2, 3};

// The Elo scale of Options > Strength: from the engine's lowest level up to
// its full strength, in steps of ELO_STEP. The top stands for full
// strength, which is Knowledge 3: the scale's own top plays a little below it.
inline constexpr int MIN_ELO = 1350;
inline constexpr int FULL_STRENGTH_ELO = 2200;
inline constexpr int ELO_STEP = 50;
// The Elo the engine plays Knowledge 1 and 2 at, where the dialog starts.
inline constexpr std::array<int, 2> KNOWLEDGE_ELO = {1400, 1800};

// Which item of each submenu is checked, in menu order. The handlers leave
// exactly one Time item and at most one Knowledge item checked; the rules
// below read any marks the way the menus would.
struct Options {
    // As the window is designed: "7 sec" checked, no Knowledge item.
    std::array<bool, TIME_SECONDS.size()> time_checked = {false, false, true, false, false, false, false};
    std::array<bool, KNOWLEDGE_LEVELS.size()> knowledge_checked = {};
    // The Elo chosen with Options > Strength, 0 for none. While one is
    // chosen it replaces the Knowledge level, whose marks wait hidden until a
    // Knowledge item is picked again.
    int elo = 0;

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

// Whether elo is a point of the scale below full strength: MIN_ELO and
// every ELO_STEP above it, up to FULL_STRENGTH_ELO - ELO_STEP.
[[nodiscard]] bool is_scale_elo(long elo);
// The Elo the settings file's value stands for: itself when it is a point
// of the scale, else 0 (none), so a damaged value leaves the Knowledge level.
[[nodiscard]] int elo_from_settings(long value);
// Whether the menu shows the Knowledge item of that index checked: its mark,
// unless an Elo is chosen.
[[nodiscard]] bool knowledge_shown_checked(const Options& options, std::size_t index);
// The caption of the Strength item: "Strength..." or "Strength (Elo 1600)...".
[[nodiscard]] std::string strength_caption(const Options& options);
// The Elo the Strength dialog opens at: the chosen one; else that of the
// first checked Knowledge item (FULL_STRENGTH_ELO for 3); FULL_STRENGTH_ELO
// when none is checked, as the engine then plays at full strength.
[[nodiscard]] int dialog_elo(const Options& options);
// The point of the scale nearest to elo, from MIN_ELO up to FULL_STRENGTH_ELO.
[[nodiscard]] int nearest_scale_elo(int elo);
// What the dialog's answer does: the nearest point of the scale is chosen;
// the top, full strength, is Knowledge 3, which clears the Elo. Returns the
// Knowledge level to send (3), or 0 when the chosen Elo is to be sent.
int choose_elo(Options& options, int elo);
// Picking a Knowledge item: checks it alone and clears the Elo.
void pick_knowledge(Options& options, int level);

}  // namespace engine_options
