/*
 * Checks fit_window, which takes a wanted rectangle, a minimum size and a list of screens and
 * returns the rectangle to use. The size is raised to the minimum and cut to the screen, and the
 * position changes when the window would be too large or out of reach. A table of wanted and
 * fitted rectangles covers one screen, two screens and none, and a separate test covers a screen
 * smaller than the minimum.
 */
#include "settings/window_fit.h"

#include <gtest/gtest.h>

// Found by GoogleTest beside the type, to print a rectangle that differs.
namespace settings {
void PrintTo(const Rect& r, std::ostream* out);
// A rectangle of {297, 132, 380, 361} prints as 297,132 380x361.
void PrintTo(const Rect& r, std::ostream* out) { *out << r.left << "," << r.top << " " << r.width << "x" << r.height; }
}  // namespace settings

namespace {

using settings::fit_window;
using settings::Rect;
using settings::Size;

// Width comes first, then height.
const Size MINIMUM{190, 200};
// One screen with a panel of 27 pixels at its top.
const std::vector<Rect> ONE_SCREEN = {{0, 27, 1024, 741}};
// Two screens side by side, the second one higher.
const std::vector<Rect> TWO_SCREENS = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};

TEST(WindowFit, AHiddenOrOversizedWindowIsFittedOntoAScreen) {
    struct Case {
        const char* what;
        Rect wanted;
        std::vector<Rect> screens;
        Rect fitted;
    };
    // The single screen ends at 1024 on the right and at 27 + 741 = 768 below, so a window of
    // 380x361 is pushed back to left 1024 - 380 = 644 or top 768 - 361 = 407. With left at 900,
    // 124 pixels of the top edge remain visible and the window stays; at 1000 just 24 remain and
    // it moves.
    const std::vector<Case> cases = {
        {"a window well on the screen stays", {297, 132, 380, 361}, ONE_SCREEN, {297, 132, 380, 361}},
        {"a size of zero grows to the minimum", {297, 132, 0, -3}, ONE_SCREEN, {297, 132, 190, 200}},
        {"partly off the right edge, but reachable, stays", {900, 100, 380, 361}, ONE_SCREEN, {900, 100, 380, 361}},
        {"too little of the top edge on the screen", {1000, 100, 380, 361}, ONE_SCREEN, {644, 100, 380, 361}},
        {"far off to the right", {5000, 100, 380, 361}, ONE_SCREEN, {644, 100, 380, 361}},
        {"above the screen, under the panel", {297, 0, 380, 361}, ONE_SCREEN, {297, 27, 380, 361}},
        {"below the screen", {297, 900, 380, 361}, ONE_SCREEN, {297, 407, 380, 361}},
        {"the top edge too near the bottom", {297, 740, 380, 361}, ONE_SCREEN, {297, 407, 380, 361}},
        {"off to the left and above", {-3000, -3000, 380, 361}, ONE_SCREEN, {0, 27, 380, 361}},
        {"tiny and in a corner off the screen", {-40, -40, 33, 41}, ONE_SCREEN, {0, 27, 190, 200}},
        {"larger than the screen and off it: shrunk to the screen",
         {3000, 0, 2000, 2000},
         ONE_SCREEN,
         {0, 27, 1024, 741}},
        {"wider than the screen, on it: shrunk to its width and moved onto it",
         {297, 132, 99999, 361},
         ONE_SCREEN,
         {0, 132, 1024, 361}},
        {"taller than the screen, on it: shrunk to its height", {297, 132, 380, 5000}, ONE_SCREEN, {297, 27, 380, 741}},
        {"as large as the screen, on it, stays", {0, 27, 1024, 741}, ONE_SCREEN, {0, 27, 1024, 741}},
        {"one pixel wider than the screen", {0, 27, 1025, 741}, ONE_SCREEN, {0, 27, 1024, 741}},
        {"on the second screen stays", {2500, 500, 380, 361}, TWO_SCREENS, {2500, 500, 380, 361}},
        {"wider than the second screen, on it: shrunk to that one",
         {2500, 100, 3000, 361},
         TWO_SCREENS,
         {1920, 100, 1280, 361}},
        {"across both and wider than either: onto the one it covers most",
         {1800, 100, 3300, 361},
         TWO_SCREENS,
         {1920, 100, 1280, 361}},
        {"below the second screen goes up onto it", {2500, 1050, 380, 361}, TWO_SCREENS, {2500, 663, 380, 361}},
        {"far to the right of both: onto the nearer", {9000, 100, 380, 361}, TWO_SCREENS, {2820, 100, 380, 361}},
        {"below both: onto the nearer", {1900, 2000, 40, 361}, TWO_SCREENS, {1730, 719, 190, 361}},
        {"as far from both: onto the first",
         {1920, 1500, 380, 361},
         {{0, 0, 1920, 1000}, {1920, 0, 1280, 1000}},
         {1540, 639, 380, 361}},
        {"across both, top edge on neither: onto the one it overlaps most",
         {1700, -100, 380, 361},
         TWO_SCREENS,
         {1540, 0, 380, 361}},
        {"no screen known: only the size", {-5000, -5000, 0, 0}, {}, {-5000, -5000, 190, 200}},
    };
    // With two screens, overlap decides first and distance second. The window at 1700 covers 220
    // pixels of the first screen's width and 160 of the second's, so it goes to the first, at 1920
    // - 380 = 1540.
    for (const Case& c : cases) EXPECT_EQ(fit_window(c.wanted, MINIMUM, c.screens), c.fitted) << c.what;
}

TEST(WindowFit, TheMinimumWinsOverAScreenSmallerThanIt) {
    // Cutting to 200x150 would undercut the minimum, so the window keeps 300x300 and sits at the
    // screen's top left corner. The parentheses around Rect keep the macro from splitting it at
    // its commas.
    EXPECT_EQ(fit_window({5000, 5000, 400, 400}, {300, 300}, {{0, 0, 200, 150}}), (Rect{0, 0, 300, 300}));
}

}  // namespace
