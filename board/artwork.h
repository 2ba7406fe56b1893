#pragma once

#include <QImage>
#include <QString>
#include <array>

// The pictures the board is drawn from, loaded once at start-up and kept in
// memory. Pictures drawn transparently have their key colour (the colour of
// their bottom-left pixel, pure white) turned fully transparent on loading.
struct Artwork {
    std::array<QImage, 12> chess;  // Image1..Image12: P N B R Q K p n b r q k
    QImage white_man, white_king, black_man, black_king;
    QImage light_square, dark_square;
    QImage marker;  // img_shape
    QImage title;   // the built-in title picture

    // Whether built_in loads the title picture too.
    enum class Title { LOADED, LEFT_OUT };
    // The pictures built into the program; without the title picture for a
    // board that holds its own.
    [[nodiscard]] static Artwork built_in(Title title = Title::LOADED);
    // The picture for a letter of a position text, or nullptr for a character
    // that draws nothing. chess chooses pawns and kings of chess or checkers.
    [[nodiscard]] const QImage* picture_for(char letter, bool chess) const;
};

// The built-in title picture alone, for a start that needs no other picture yet.
[[nodiscard]] QImage built_in_title_picture();

// A copy of the picture in which every pixel of the bottom-left pixel's
// colour is transparent.
[[nodiscard]] QImage with_transparent_key(const QImage& picture);

// The engine's path with its file extension replaced by ".bmp".
[[nodiscard]] QString title_bitmap_path(const QString& engine_path);

// The title picture: the bitmap named after the engine, else "logo.bmp" in
// the current directory, else the built-in one. A file that exists but is no
// readable bitmap gives the built-in picture.
[[nodiscard]] QImage choose_title_picture(const QString& engine_path, const QImage& built_in);
