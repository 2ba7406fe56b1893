#pragma once

#include <QMenu>

struct Artwork;

// The small choice of the piece a pawn becomes: queen, rook, bishop and
// knight with their pictures, opened at the square the pawn goes to. The
// keys Q, R, B and N choose; Escape or a click elsewhere closes it and
// chooses nothing. It deletes itself once closed.
class PromotionChoice : public QMenu {
    Q_OBJECT
public:
    // The pictures of the white or the black pieces from the board's artwork.
    PromotionChoice(const Artwork& artwork, bool white, QWidget* parent);

signals:
    // 'q', 'r', 'b' or 'n', the letter that ends the five-character move.
    void chosen(char piece);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
