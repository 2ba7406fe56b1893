#include "marker_art.h"

#include "chess_piece_art.h"
#include "coverage_reducer.h"

namespace {

constexpr int LEFT = 2;
constexpr int RIGHT = 37;
constexpr int TOP = 3;
constexpr int BOTTOM = 37;
constexpr int THICKNESS = 2;

}  // namespace

IndexedImage marker_picture() {
    IndexedImage image;
    image.width = SQUARE_SIZE;
    image.height = SQUARE_SIZE;
    image.palette = {TRANSPARENT_WHITE, MARKER_BLUE};
    image.indices.assign(SQUARE_SIZE * SQUARE_SIZE, 0);
    for (int y = TOP; y <= BOTTOM; ++y)
        for (int x = LEFT; x <= RIGHT; ++x) {
            const bool on_side = x < LEFT + THICKNESS || x > RIGHT - THICKNESS;
            const bool on_end = y < TOP + THICKNESS || y > BOTTOM - THICKNESS;
            if (on_side || on_end) image.indices[y * SQUARE_SIZE + x] = 1;
        }
    return image;
}
