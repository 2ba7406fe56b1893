#include "windows/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <vector>

#include "settings/window_fit.h"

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

void place_window(QWidget& window, const settings::WindowBounds& saved, QSize minimum) {
    const settings::Rect wanted{saved.left.value_or(window.x()), saved.top.value_or(window.y()),
                                saved.width.value_or(window.width()), saved.height.value_or(window.height())};
    std::vector<settings::Rect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        screens.push_back({area.x(), area.y(), area.width(), area.height()});
    }
    const settings::Rect fitted = settings::fit_window(wanted, {minimum.width(), minimum.height()}, screens);
    window.move(fitted.left, fitted.top);
    window.resize(fitted.width, fitted.height);
}
