// The board picture is composed with Qt's GUI library alone: this program
// links no widget and creates no window, not even an application object.
#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

#include "board/artwork.h"
#include "board/board_picture.h"

namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
const QRgb MARKER_BLUE = qRgb(0, 0, 255) & RGB_MASK;
constexpr int SQUARE = 40;

class BoardPictureTest : public ::testing::Test {
protected:
    // A plain red title picture, so that it cannot be mistaken for the board.
    static QImage red_title() {
        QImage title(100, 100, QImage::Format_RGB32);
        title.fill(qRgb(255, 0, 0));
        return title;
    }
    // The square in the view's column and row, as drawn now.
    [[nodiscard]] QImage square(int column, int row) const {
        return picture.image().copy(column * SQUARE, row * SQUARE, SQUARE, SQUARE);
    }
    [[nodiscard]] QImage background(int column, int row) const {
        return picture.squares().copy(column * SQUARE, row * SQUARE, SQUARE, SQUARE);
    }
    [[nodiscard]] QRgb pixel(int x, int y) const { return picture.image().pixel(x, y) & RGB_MASK; }

    Artwork artwork = Artwork::built_in();
    BoardPicture picture{artwork, red_title()};
};

TEST_F(BoardPictureTest, StartsWithTheTitleStretchedOverTheBoardAndComesBackToIt) {
    ASSERT_EQ(picture.image().size(), QSize(320, 320));
    for (const QPoint at : {QPoint(0, 0), QPoint(319, 319), QPoint(160, 5)})
        EXPECT_EQ(pixel(at.x(), at.y()), qRgb(255, 0, 0) & RGB_MASK);
    picture.draw_position(START, true, false);
    EXPECT_NE(pixel(160, 160), qRgb(255, 0, 0) & RGB_MASK);
    picture.draw_title();
    EXPECT_EQ(pixel(160, 160), qRgb(255, 0, 0) & RGB_MASK);
}

TEST_F(BoardPictureTest, SquaresAlternateFromALightTopLeftCorner) {
    EXPECT_EQ(background(0, 0), artwork.light_square);
    EXPECT_EQ(background(1, 0), artwork.dark_square);
    EXPECT_EQ(background(0, 1), artwork.dark_square);
    EXPECT_EQ(background(7, 7), artwork.light_square);
}

TEST_F(BoardPictureTest, WithoutArtworkGivenTheBuiltInOneIsLoadedForTheFirstPosition) {
    BoardPicture late(red_title());
    EXPECT_EQ(late.image().pixel(160, 160) & RGB_MASK, qRgb(255, 0, 0) & RGB_MASK);
    late.draw_position(START, true, false);
    picture.draw_position(START, true, false);
    EXPECT_EQ(late.image(), picture.image());
    EXPECT_EQ(late.squares(), picture.squares());
}

TEST_F(BoardPictureTest, TheTitleIsReadOnceWhenFirstLookedAtAndNotForAPositionDrawnFirst) {
    int reads = 0;
    const auto source = [&reads] {
        ++reads;
        return red_title();
    };
    BoardPicture titled{std::function<QImage()>(source)};
    EXPECT_EQ(reads, 0) << "read before anything was drawn";
    EXPECT_EQ(titled.image().pixel(160, 160) & RGB_MASK, qRgb(255, 0, 0) & RGB_MASK);
    titled.draw_position(START, true, false);
    titled.draw_title();
    QImage painted(320, 320, QImage::Format_RGB32);
    QPainter painter(&painted);
    titled.paint(painter, painted.rect());
    painter.end();
    EXPECT_EQ(painted.pixel(5, 5) & RGB_MASK, qRgb(255, 0, 0) & RGB_MASK);
    EXPECT_EQ(reads, 1);

    BoardPicture played{std::function<QImage()>(source)};
    played.draw_position(START, true, false);
    played.mark_view_cell(0, 0);
    EXPECT_EQ(played.image(), [&] {
        picture.draw_position(START, true, false);
        picture.mark_view_cell(0, 0);
        return picture.image();
    }());
    EXPECT_EQ(reads, 1) << "the title is not read for a board that shows a position first";
    played.draw_title();
    EXPECT_EQ(played.image().pixel(319, 319) & RGB_MASK, qRgb(255, 0, 0) & RGB_MASK);
    EXPECT_EQ(reads, 2);
}

TEST_F(BoardPictureTest, PiecesStandWhereTheViewPutsThem) {
    struct Case {
        const char* what;
        bool reversed;
        QPoint white_king;  // the view's column and row of e1
        QPoint empty;       // a square left bare
    };
    const std::vector<Case> cases = {
        {"white at the bottom", false, {4, 7}, {4, 4}},
        {"turned", true, {3, 0}, {3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        picture.draw_position(START, true, c.reversed);
        const QImage king = square(c.white_king.x(), c.white_king.y());
        EXPECT_NE(king, background(c.white_king.x(), c.white_king.y()));
        EXPECT_EQ(square(c.empty.x(), c.empty.y()), background(c.empty.x(), c.empty.y()));
        // The king's picture over the square: its key colour left the square showing.
        QImage expected = background(c.white_king.x(), c.white_king.y());
        QPainter(&expected).drawImage(0, 0, artwork.chess[5]);
        EXPECT_EQ(king, expected);
    }
}

TEST_F(BoardPictureTest, GameChoosesPawnAndKingPicturesOnly) {
    picture.draw_position("PN", true, false);
    const QImage chess_pawn = square(0, 0);
    const QImage knight = square(1, 0);
    picture.draw_position("PN", false, false);
    EXPECT_NE(square(0, 0), chess_pawn);
    EXPECT_EQ(square(1, 0), knight);
}

TEST_F(BoardPictureTest, MarkerFramesTheSquareWhereTheViewShowsIt) {
    picture.draw_position(START, true, false);
    // e2 (index 52) is shown in column 4 of row 6; turned, in column 3 of row 1.
    picture.mark_square(52, false);
    EXPECT_EQ(pixel(4 * SQUARE + 2, 6 * SQUARE + 3), MARKER_BLUE);
    EXPECT_NE(pixel(3 * SQUARE + 2, 1 * SQUARE + 3), MARKER_BLUE);
    picture.draw_position(START, true, true);
    EXPECT_NE(pixel(4 * SQUARE + 2, 6 * SQUARE + 3), MARKER_BLUE) << "a new position clears the marks";
    picture.mark_square(52, true);
    EXPECT_EQ(pixel(3 * SQUARE + 2, 1 * SQUARE + 3), MARKER_BLUE);
    picture.mark_view_cell(7, 0);
    EXPECT_EQ(pixel(7 * SQUARE + 2, 0 * SQUARE + 3), MARKER_BLUE);
}

TEST_F(BoardPictureTest, PaintStretchesThePictureUnsmoothed) {
    picture.draw_position(START, true, false);
    picture.mark_view_cell(0, 0);
    QImage shown(640, 400, QImage::Format_RGB32);
    QPainter painter(&shown);
    picture.paint(painter, shown.rect());
    painter.end();
    // Square a8 becomes 80 x 50 pixels; its marker frame's left edge lies near x 4.
    EXPECT_EQ(shown.pixel(5, 25) & RGB_MASK, MARKER_BLUE);
    EXPECT_NE(shown.pixel(85, 25) & RGB_MASK, MARKER_BLUE);
    EXPECT_EQ(shown.pixel(639, 399), picture.image().pixel(319, 319));
}

}  // namespace
