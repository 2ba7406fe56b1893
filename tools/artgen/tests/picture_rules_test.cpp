#include "checkers_art.h"
#include "chess_piece_art.h"
#include "coverage_reducer.h"
#include "marker_art.h"
#include "square_textures.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <queue>
#include <string>
#include <vector>

namespace {

const PieceKind ALL_KINDS[] = {PieceKind::Pawn, PieceKind::Knight, PieceKind::Bishop,
                               PieceKind::Rook, PieceKind::Queen,  PieceKind::King};

std::string kind_name(PieceKind kind) {
    const char* names[] = {"pawn", "knight", "bishop", "rook", "queen", "king"};
    return names[static_cast<int>(kind)];
}

QImage to_image(const IndexedImage& indexed) {
    QImage image(indexed.width, indexed.height, QImage::Format_RGB32);
    for (int y = 0; y < indexed.height; ++y)
        for (int x = 0; x < indexed.width; ++x) image.setPixel(x, y, indexed.pixel(x, y));
    return image;
}

bool is_white(const QImage& image, int x, int y) { return (image.pixel(x, y) | 0xff000000u) == TRANSPARENT_WHITE; }

// Pure white pixels that cannot be reached from the border through pure white:
// the places where the square shows through the inside of a figure.
int enclosed_white(const QImage& image) {
    const int w = image.width();
    const int h = image.height();
    std::vector<bool> reached(w * h, false);
    std::queue<std::pair<int, int>> open;
    for (int x = 0; x < w; ++x)
        for (int y : {0, h - 1}) open.push({x, y});
    for (int y = 0; y < h; ++y)
        for (int x : {0, w - 1}) open.push({x, y});
    while (!open.empty()) {
        const auto [x, y] = open.front();
        open.pop();
        if (x < 0 || y < 0 || x >= w || y >= h || reached[y * w + x] || !is_white(image, x, y)) continue;
        reached[y * w + x] = true;
        open.push({x + 1, y});
        open.push({x - 1, y});
        open.push({x, y + 1});
        open.push({x, y - 1});
    }
    int count = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) count += is_white(image, x, y) && !reached[y * w + x];
    return count;
}

QRect figure_bounds(const QImage& image) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!is_white(image, x, y)) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

void expect_transparent_surround(const QImage& image, const std::string& what) {
    ASSERT_EQ(image.size(), QSize(40, 40)) << what;
    EXPECT_TRUE(is_white(image, 0, 39)) << what << ": bottom-left pixel decides the transparent colour";
    for (int i = 0; i < 40; ++i) {
        EXPECT_TRUE(is_white(image, i, 0) && is_white(image, i, 39) && is_white(image, 0, i) && is_white(image, 39, i))
            << what << ": border pixel " << i << " is not pure white";
    }
}

TEST(ChessPieces, SurroundIsPureWhiteAndBodiesStayInside) {
    for (const bool black : {false, true})
        for (PieceKind kind : ALL_KINDS) {
            const std::string what = (black ? "black " : "white ") + kind_name(kind);
            const QImage image = to_image(chess_piece_picture(kind, black));
            expect_transparent_surround(image, what);
            const QRect bounds = figure_bounds(image);
            // A common base line and a height of a diagram piece.
            EXPECT_EQ(bounds.bottom(), 36) << what;
            EXPECT_GE(bounds.height(), 25) << what;
            EXPECT_LE(bounds.height(), 35) << what;
        }
}

TEST(ChessPieces, WhitePiecesHaveNoTransparentHoleAndUseTheLightFill) {
    for (PieceKind kind : ALL_KINDS) {
        const QImage image = to_image(chess_piece_picture(kind, false));
        EXPECT_EQ(enclosed_white(image), 0) << kind_name(kind);
        int fill = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                fill += (image.pixel(x, y) | 0xff000000u) == WHITE_PIECE_FILL;
                const QRgb c = image.pixel(x, y);
                // Only greys from the black outline to the fill, or the transparent white.
                if (!is_white(image, x, y)) {
                    EXPECT_TRUE(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) <= 237)
                        << kind_name(kind) << " at " << x << "," << y;
                }
            }
        EXPECT_GT(fill, 60) << kind_name(kind);
    }
}

TEST(ChessPieces, BlackPiecesAreSolidBlackWithLightInnerLines) {
    for (PieceKind kind : ALL_KINDS) {
        const QImage image = to_image(chess_piece_picture(kind, true));
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (!is_white(image, x, y)) {
                    ASSERT_EQ(image.pixel(x, y) | 0xff000000u, qRgb(0, 0, 0))
                        << kind_name(kind) << " at " << x << "," << y;
                }
        EXPECT_GT(enclosed_white(image), 2) << kind_name(kind) << " has no inner lines";
    }
}

TEST(ChessPieces, BothColoursShareOneSilhouette) {
    for (PieceKind kind : ALL_KINDS) {
        const QImage white = to_image(chess_piece_picture(kind, false));
        const QImage black = to_image(chess_piece_picture(kind, true));
        EXPECT_EQ(figure_bounds(white), figure_bounds(black)) << kind_name(kind);
    }
}

TEST(ChessPieces, TurnedPiecesAreMirrorSymmetricAndTheKnightLooksLeft) {
    for (PieceKind kind : ALL_KINDS) {
        const QImage image = to_image(chess_piece_picture(kind, false));
        int asymmetric = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const int mirror = 38 - x;
                if (mirror >= 0 && mirror < 40) asymmetric += image.pixel(x, y) != image.pixel(mirror, y);
            }
        if (kind == PieceKind::Knight) {
            EXPECT_GT(asymmetric, 100);
            // Facing left: the ears rise right of the centre line, the muzzle reaches far to the left.
            const QRect head = figure_bounds(image.copy(0, 0, 40, 28));
            int ear = -1;
            for (int x = 0; x < 40 && ear < 0; ++x)
                if (!is_white(image, x, head.top())) ear = x;
            EXPECT_GT(ear, 19);
            EXPECT_LE(head.left(), 7);
        } else {
            EXPECT_EQ(asymmetric, 0) << kind_name(kind);
        }
    }
}

TEST(CheckersPieces, DiscColoursAndKingLetterWithinSixteenColours) {
    struct Case {
        QRgb disc;
        bool king;
    };
    for (const Case c :
         {Case{WHITE_DISC, false}, Case{WHITE_DISC, true}, Case{BLACK_DISC, false}, Case{BLACK_DISC, true}}) {
        const IndexedImage picture = checkers_piece_picture(c.disc, c.king);
        const std::string what = std::to_string(c.disc) + (c.king ? " king" : " man");
        EXPECT_LE(picture.palette.size(), 16u) << what;
        const QImage image = to_image(picture);
        expect_transparent_surround(image, what);
        EXPECT_EQ(enclosed_white(image), 0) << what;
        int disc = 0;
        int letter = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                disc += (image.pixel(x, y) | 0xff000000u) == c.disc;
                letter += (image.pixel(x, y) | 0xff000000u) == KING_LETTER;
            }
        EXPECT_GT(disc, 150) << what;
        if (c.king)
            EXPECT_GT(letter, 40) << what;
        else
            EXPECT_EQ(letter, 0) << what;
        // A round disc: as wide as it is high, and centred.
        const QRect bounds = figure_bounds(image);
        EXPECT_EQ(bounds.width(), bounds.height()) << what;
        EXPECT_EQ(bounds.left(), 39 - bounds.right()) << what;
    }
}

TEST(Marker, BlueFrameTwoPixelsWideInsideTheSquare) {
    const IndexedImage picture = marker_picture();
    const QImage image = to_image(picture);
    expect_transparent_surround(image, "marker");
    struct Probe {
        int x;
        int y;
        bool blue;
    };
    const Probe probes[] = {
        {2, 3, true},   {3, 4, true},    {37, 3, true},   {36, 37, true},  {2, 37, true},   {20, 3, true},
        {20, 4, true},  {20, 36, true},  {20, 37, true},  {2, 20, true},   {3, 20, true},   {36, 20, true},
        {37, 20, true}, {2, 2, false},   {1, 3, false},   {38, 20, false}, {20, 38, false}, {4, 5, false},
        {20, 5, false}, {35, 20, false}, {20, 35, false}, {20, 20, false},
    };
    for (const Probe& p : probes) EXPECT_EQ(image.pixel(p.x, p.y) == MARKER_BLUE, p.blue) << p.x << "," << p.y;
    int blue = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) blue += image.pixel(x, y) == MARKER_BLUE;
    // The 36 x 35 outer rectangle less its 32 x 31 inside.
    EXPECT_EQ(blue, 36 * 35 - 32 * 31);
}

double luminance(QRgb c) { return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c); }

double mean_luminance(const QImage& image) {
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) sum += luminance(image.pixel(x, y));
    return sum / (image.width() * image.height());
}

TEST(Squares, TileWithoutSeamsAndLeaveThePiecesReadable) {
    for (const QImage& square : {light_square(), dark_square()}) {
        ASSERT_EQ(square.size(), QSize(40, 40));
        // Across the edge to the next square the texture changes no more than between inner neighbours.
        double inner = 0;
        double seam = 0;
        for (int i = 0; i < 40; ++i) {
            for (int j = 0; j + 1 < 40; ++j)
                inner += std::abs(luminance(square.pixel(j, i)) - luminance(square.pixel(j + 1, i))) +
                         std::abs(luminance(square.pixel(i, j)) - luminance(square.pixel(i, j + 1)));
            seam += std::abs(luminance(square.pixel(39, i)) - luminance(square.pixel(0, i))) +
                    std::abs(luminance(square.pixel(i, 39)) - luminance(square.pixel(i, 0)));
        }
        EXPECT_LT(seam / 80, 1.6 * inner / (2 * 39 * 40) + 1.0);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) ASSERT_NE(square.pixel(x, y) | 0xff000000u, TRANSPARENT_WHITE);
    }
    const double light = mean_luminance(light_square());
    const double dark = mean_luminance(dark_square());
    EXPECT_GT(237 - light, 20) << "white pieces must stand out on the light square";
    EXPECT_GT(light - dark, 50);
    EXPECT_GT(dark, 70) << "black pieces must stand out on the dark square";
}

}  // namespace
