#include "board/board_picture.h"

#include <QPainter>

#include "board/position_cells.h"
#include "board/board_text.h"

BoardPicture::BoardPicture(Artwork artwork, QImage title) : BoardPicture(std::move(title)) {
    artwork_ = std::move(artwork);
}

BoardPicture::BoardPicture(QImage title) : BoardPicture([title = std::move(title)] { return title; }) {}

BoardPicture::BoardPicture(std::function<QImage()> title)
    : title_source_(std::move(title)), image_(board::BOARD_PIXELS, board::BOARD_PIXELS, QImage::Format_RGB32) {
    draw_title();
}

const QImage& BoardPicture::image() const {
    compose_title();
    return image_;
}

const Artwork& BoardPicture::artwork() const {
    if (!artwork_) artwork_ = Artwork::built_in(Artwork::Title::LEFT_OUT);
    return *artwork_;
}

const QImage& BoardPicture::squares() const {
    if (squares_.isNull()) {
        const Artwork& art = artwork();
        squares_ = QImage(board::BOARD_PIXELS, board::BOARD_PIXELS, QImage::Format_RGB32);
        QPainter painter(&squares_);
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                painter.drawImage(board::square_x(c), board::square_y(r),
                                  board::square_colour[r][c] == 1 ? art.dark_square : art.light_square);
    }
    return squares_;
}

void BoardPicture::draw_title() { title_pending_ = true; }

void BoardPicture::compose_title() const {
    if (!title_pending_) return;
    title_pending_ = false;
    if (title_source_) {
        title_ = title_source_();
        title_source_ = nullptr;
    }
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(0, 0, board::BOARD_PIXELS, board::BOARD_PIXELS), title_);
}

void BoardPicture::draw_position(const std::string& text, bool chess, bool reversed) {
    // The squares cover the whole picture: a title waiting to be drawn is not needed.
    title_pending_ = false;
    QPainter painter(&image_);
    painter.drawImage(0, 0, squares());
    for (const board::PlacedPiece& piece : board::pieces_to_draw(text)) {
        const QImage* picture = artwork().picture_for(piece.letter, chess);
        if (!picture) continue;
        painter.drawImage(board::square_x(board::view_column(piece.cell % 8, reversed)),
                          board::square_y(board::view_row(piece.cell / 8, reversed)), *picture);
    }
}

void BoardPicture::mark_view_cell(int column, int row) {
    compose_title();
    QPainter painter(&image_);
    painter.drawImage(board::square_x(column), board::square_y(row), artwork().marker);
}

void BoardPicture::mark_square(int index, bool reversed) {
    mark_view_cell(board::view_column(index % 8, reversed), board::view_row(index / 8, reversed));
}

void BoardPicture::paint(QPainter& painter, const QRect& target) const {
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, image());
}
