#pragma once

#include <QImage>

#include <array>

// The sizes at which the program's icon is drawn, the usual sizes of the
// desktop's hicolor icon theme.
inline constexpr std::array ICON_SIZES = {16, 22, 24, 32, 48, 64, 128, 256};

// Sizes up to this one are drawn without the board and the disc, which would
// only blur there, and with a bolder knight.
inline constexpr int ICON_SIMPLE_UP_TO = 24;

// The program's icon, size x size pixels with an alpha channel: the emblem's
// ivory knight on a corner of the board, with the green checkers disc before
// it, on a rounded tile of the emblem's green ground with its gold frame.
[[nodiscard]] QImage render_icon(int size);
