#pragma once

#include <vector>

// Where a window goes when the settings file's place or size for it would
// hide it or make it unusable: grown to its minimum size, shrunk to its
// screen when larger, and moved onto a screen when its top edge, where the
// title bar is grabbed, lies on none.
namespace settings {

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
};

// How much of a window's top edge, and of its height below it, must lie on
// a screen for the user to reach and drag it.
inline constexpr int MIN_VISIBLE_PIXELS = 48;

// wanted: the place and size the settings ask for, the window's frame
// included; minimum: the least width and height (larger values of wanted
// stay); screens: the screens' areas that windows may use. A window no
// larger than its screen whose top edge shows at least MIN_VISIBLE_PIXELS
// on it, with as many below it, stays where it is. A larger one is shrunk
// to that screen, never below the minimum, and moved wholly onto it, so
// that its title bar with its buttons and its menu show. Any other window
// is moved onto the nearest screen (of those it overlaps, the one it
// overlaps most; of equals, the first), shrunk to it when larger. With no
// screen known only the size is fitted.
[[nodiscard]] Rect fit_window(Rect wanted, Size minimum, const std::vector<Rect>& screens);

}  // namespace settings
