#include "windows/built_in_resources.h"

#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QtCore/qglobal.h>
#include <array>

namespace {

// The sizes the program's icon is drawn in by title bars, task bars and
// window lists. Larger ones come from the icon theme, by the desktop entry.
constexpr std::array<int, 6> ICON_SIZES = {16, 22, 24, 32, 48, 64};

// The program's icon from its built-in pictures, each decoded only when a
// size is first asked for: a window's icon is set at start-up, and the
// pictures are read when the window is shown.
class BuiltInIconEngine : public QIconEngine {
public:
    QIconEngine* clone() const override { return new BuiltInIconEngine(*this); }
    QString key() const override { return QStringLiteral("marlivant-built-in"); }

    QList<QSize> availableSizes(QIcon::Mode = QIcon::Normal, QIcon::State = QIcon::Off) override {
        QList<QSize> sizes;
        for (const int size : ICON_SIZES) sizes.append(QSize(size, size));
        return sizes;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return QSize(side, side).boundedTo(QSize(ICON_SIZES.back(), ICON_SIZES.back()));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        const std::size_t index = index_for(std::min(size.width(), size.height()));
        QPixmap& picture = pictures_[index];
        if (picture.isNull()) {
            load_built_in_resources();
            picture.load(QStringLiteral(":/marlivant_icon_%1.png").arg(ICON_SIZES[index]), "PNG");
        }
        const QSize wanted = actualSize(size, QIcon::Normal, QIcon::Off);
        return picture.size() == wanted ? picture
                                        : picture.scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

private:
    // The smallest picture at least as large as side, else the largest.
    static std::size_t index_for(int side) {
        for (std::size_t i = 0; i < ICON_SIZES.size(); ++i)
            if (ICON_SIZES[i] >= side) return i;
        return ICON_SIZES.size() - 1;
    }

    std::array<QPixmap, ICON_SIZES.size()> pictures_;
};

}  // namespace

void load_built_in_resources() {
    // The pictures are compiled into a static library, whose resources are
    // registered only when asked for.
    static const bool loaded = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)loaded;
}

QIcon program_icon() { return QIcon(new BuiltInIconEngine); }
