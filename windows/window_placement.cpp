#include "windows/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// Watches one window for its first showing, centres it, and goes.
class CentreOnFirstShow : public QObject {
public:
    explicit CentreOnFirstShow(QWidget& window) : QObject(&window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Show) {
            if (const QScreen* screen = QGuiApplication::primaryScreen())
                window_.move(screen->availableGeometry().center() - QPoint(window_.width() / 2, window_.height() / 2));
            window_.removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QWidget& window_;
};

}  // namespace

void centre_when_first_shown(QWidget& window) { window.installEventFilter(new CentreOnFirstShow(window)); }
