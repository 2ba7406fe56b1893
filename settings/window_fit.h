#pragma once

#include <vector>

// Where a window goes when the settings file's place or size for it would
// hide it: grown to its minimum size, and moved onto a screen when its top
// edge, where the title bar is grabbed, lies on none.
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

// wanted: the place and size the settings ask for; minimum: the least width
// and height (larger values of wanted stay); screens: the screens' areas
// that windows may use. A window whose top edge shows at least
// MIN_VISIBLE_PIXELS on a screen, with as many below it, stays where it is.
// Any other is moved onto the nearest screen (of those it overlaps, the one
// it overlaps most; of equals, the first), shrunk to that screen when
// larger, but never below the minimum. With no screen known only the size
// is fitted.
[[nodiscard]] Rect fit_window(Rect wanted, Size minimum, const std::vector<Rect>& screens);

}  // namespace settings
