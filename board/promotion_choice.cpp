#include "board/promotion_choice.h"

#include <QKeyEvent>
#include <QPixmap>
#include <QProxyStyle>

#include "board/artwork.h"
#include "board/move_entry.h"

namespace {

// The pictures are drawn at the size of a square of the board picture.
constexpr int PIECE_ICON_PIXELS = 40;

// Menu icons as large as the pieces on the board, not the style's small icons.
class PieceIconStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_SmallIconSize) return PIECE_ICON_PIXELS;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

struct Choice {
    char piece;
    const char* text;  // with the key that chooses it marked
    int picture;       // index of the white piece in Artwork::chess
};

constexpr Choice CHOICES[] = {
    {'q', "&Queen", 4},
    {'r', "&Rook", 3},
    {'b', "&Bishop", 2},
    {'n', "K&night", 1},
};

constexpr int BLACK_PICTURES = 6;

}  // namespace

PromotionChoice::PromotionChoice(const Artwork& artwork, bool white, QWidget* parent) : QMenu(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    auto* style = new PieceIconStyle;
    style->setParent(this);
    setStyle(style);
    for (const Choice& choice : CHOICES) {
        const QImage& picture = artwork.chess[std::size_t(choice.picture + (white ? 0 : BLACK_PICTURES))];
        QAction* action = addAction(QIcon(QPixmap::fromImage(picture)), tr(choice.text));
        const char piece = choice.piece;
        connect(action, &QAction::triggered, this, [this, piece] { emit chosen(piece); });
    }
}

void PromotionChoice::keyPressEvent(QKeyEvent* event) {
    // Q, R, B and N choose whatever the texts' marked letters are in a translation.
    const QString text = event->text();
    if (text.size() == 1 && text.front().unicode() < 128) {
        if (const std::optional<char> piece = move_entry::promotion_piece_for_key(char(text.front().unicode()))) {
            close();
            emit chosen(*piece);
            return;
        }
    }
    QMenu::keyPressEvent(event);
}
