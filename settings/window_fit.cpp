#include "settings/window_fit.h"

#include <algorithm>
#include <iterator>

namespace settings {

namespace {

// The length of [a, a + a_length) that lies within [b, b + b_length).
long overlap(int a, int a_length, int b, int b_length) {
    const long start = std::max<long>(a, b);
    const long end = std::min<long>(static_cast<long>(a) + a_length, static_cast<long>(b) + b_length);
    return std::max<long>(end - start, 0);
}

bool reachable_on(const Rect& window, const Rect& screen) {
    const bool top_edge_on_screen = window.top >= screen.top && static_cast<long>(window.top) + MIN_VISIBLE_PIXELS <=
                                                                    static_cast<long>(screen.top) + screen.height;
    return top_edge_on_screen && overlap(window.left, window.width, screen.left, screen.width) >= MIN_VISIBLE_PIXELS;
}

long overlap_area(const Rect& a, const Rect& b) {
    return overlap(a.left, a.width, b.left, b.width) * overlap(a.top, a.height, b.top, b.height);
}

// The gap between [a, a + a_length) and [b, b + b_length); 0 when they meet.
long gap(int a, int a_length, int b, int b_length) {
    if (static_cast<long>(a) + a_length < b) return b - (static_cast<long>(a) + a_length);
    if (static_cast<long>(b) + b_length < a) return a - (static_cast<long>(b) + b_length);
    return 0;
}

// Nearer screens first; of the screens a window overlaps, the one it
// overlaps most.
bool nearer(const Rect& window, const Rect& a, const Rect& b) {
    const long gap_a =
        gap(window.left, window.width, a.left, a.width) + gap(window.top, window.height, a.top, a.height);
    const long gap_b =
        gap(window.left, window.width, b.left, b.width) + gap(window.top, window.height, b.top, b.height);
    if (gap_a != gap_b) return gap_a < gap_b;
    return overlap_area(window, a) > overlap_area(window, b);
}

// The start of a window of the given length moved into [start, start + room).
int clamp_start(int position, int length, int start, int room) {
    if (length >= room) return start;
    return std::clamp(position, start, start + room - length);
}

}  // namespace

Rect fit_window(Rect wanted, Size minimum, const std::vector<Rect>& screens) {
    wanted.width = std::max(wanted.width, minimum.width);
    wanted.height = std::max(wanted.height, minimum.height);
    if (screens.empty()) return wanted;

    // The screen the window belongs on: of those it can be reached on, else
    // of all, the nearest.
    std::vector<Rect> candidates;
    std::ranges::copy_if(screens, std::back_inserter(candidates),
                         [&](const Rect& screen) { return reachable_on(wanted, screen); });
    const bool reachable = !candidates.empty();
    if (!reachable) candidates = screens;
    const Rect screen =
        *std::ranges::min_element(candidates, [&](const Rect& a, const Rect& b) { return nearer(wanted, a, b); });
    if (reachable && wanted.width <= screen.width && wanted.height <= screen.height) return wanted;

    wanted.width = std::max(std::min(wanted.width, screen.width), minimum.width);
    wanted.height = std::max(std::min(wanted.height, screen.height), minimum.height);
    wanted.left = clamp_start(wanted.left, wanted.width, screen.left, screen.width);
    wanted.top = clamp_start(wanted.top, wanted.height, screen.top, screen.height);
    return wanted;
}

}  // namespace settings
