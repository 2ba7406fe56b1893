#include "board/board_picture.h"

#include <QPainter>

#include "board/position_cells.h"
#include "board/board_text.h"

BoardPicture::BoardPicture(Artwork artwork, QImage title)
    : artwork_(std::move(artwork)),
      title_(std::move(title)),
      squares_(board::BOARD_PIXELS, board::BOARD_PIXELS, QImage::Format_RGB32),
      image_(board::BOARD_PIXELS, board::BOARD_PIXELS, QImage::Format_RGB32) {
    QPainter painter(&squares_);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            painter.drawImage(board::square_x(c), board::square_y(r),
                              board::square_colour[r][c] == 1 ? artwork_.dark_square : artwork_.light_square);
    painter.end();
    draw_title();
}

void BoardPicture::draw_title() {
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(0, 0, board::BOARD_PIXELS, board::BOARD_PIXELS), title_);
}

void BoardPicture::draw_position(const std::string& text, bool chess, bool reversed) {
    QPainter painter(&image_);
    painter.drawImage(0, 0, squares_);
    for (const board::PlacedPiece& piece : board::pieces_to_draw(text)) {
        const QImage* picture = artwork_.picture_for(piece.letter, chess);
        if (!picture) continue;
        painter.drawImage(board::square_x(board::view_column(piece.cell % 8, reversed)),
                          board::square_y(board::view_row(piece.cell / 8, reversed)), *picture);
    }
}

void BoardPicture::mark_view_cell(int column, int row) {
    QPainter painter(&image_);
    painter.drawImage(board::square_x(column), board::square_y(row), artwork_.marker);
}

void BoardPicture::mark_square(int index, bool reversed) {
    mark_view_cell(board::view_column(index % 8, reversed), board::view_row(index / 8, reversed));
}

void BoardPicture::paint(QPainter& painter, const QRect& target) const {
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, image_);
}
