#pragma once

#include <QImage>

// Size of the About window's emblem picture.
inline constexpr int EMBLEM_WIDTH = 89;
inline constexpr int EMBLEM_HEIGHT = 118;

// The program's emblem: a knight standing on the corner of a board, with a
// checkers disc before it, on a dark green ground.
[[nodiscard]] QImage render_emblem();
