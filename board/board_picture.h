#pragma once

#include <QImage>
#include <functional>
#include <optional>
#include <string>

#include "board/artwork.h"

class QPainter;
class QRect;

// The board's picture, composed off-screen from the artwork: the squares
// (drawn once), the pieces of a position on them, the marker on a square,
// and the title picture shown before the first position and at the end of
// the run. No widget: the board window stretches it onto its board area.
class BoardPicture {
public:
    // Shows the title picture; the squares and pieces are drawn from the artwork.
    BoardPicture(Artwork artwork, QImage title);
    // Shows the title picture; the built-in artwork is loaded when a square,
    // a piece or the marker is first drawn, since the start shows the title.
    explicit BoardPicture(QImage title);
    // The same, with the title picture read from its source when the
    // picture is first looked at, so that a start shows its window before
    // it decodes any picture.
    explicit BoardPicture(std::function<QImage()> title);

    // Shows the title picture over the whole board.
    void draw_title();
    // The squares, then the pieces of the position text where the view puts
    // them: chess chooses pawns and kings of chess or checkers, reversed
    // turns the board.
    void draw_position(const std::string& text, bool chess, bool reversed);
    // The marker on the square shown in the view's column and row, 0 to 7.
    void mark_view_cell(int column, int row);
    // The marker on the board's square index, 0 (a8) to 63 (h1), where the view shows it.
    void mark_square(int index, bool reversed);
    // Stretches the picture over the target, unsmoothed.
    void paint(QPainter& painter, const QRect& target) const;

    // The picture shown (img_board) and the squares alone (img_phone).
    [[nodiscard]] const QImage& image() const;
    [[nodiscard]] const QImage& squares() const;
    // The pictures the board is drawn from, loaded when first asked for.
    [[nodiscard]] const Artwork& artwork() const;
    // Draws the title picture asked for by draw_title, once it is looked at or drawn on.
    void compose_title() const;

private:
    // Loaded and composed when first needed, then kept.
    mutable std::optional<Artwork> artwork_;
    mutable QImage squares_;
    mutable std::function<QImage()> title_source_;
    mutable QImage title_;
    mutable QImage image_;
    mutable bool title_pending_ = false;
};
