#include "windows/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <vector>

#include "settings/window_fit.h"

namespace {

// The room a window manager's frame takes around a window not yet framed:
// a title bar and thin borders, enough for the common desktops.
constexpr QMargins TYPICAL_FRAME(4, 30, 4, 4);

// The window's frame as the window manager drew it, or as it will likely be.
QMargins frame_of(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    if (frame == client) return TYPICAL_FRAME;
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

std::vector<settings::Rect> usable_screens() {
    std::vector<settings::Rect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        screens.push_back({area.x(), area.y(), area.width(), area.height()});
    }
    return screens;
}

// Fits the window, frame included, as fit_window says; left and top are its
// frame's, width and height its client area's, as Qt's move and resize take them.
settings::Rect fit_client(const QWidget& window, settings::Rect wanted, QSize minimum) {
    const QMargins frame = frame_of(window);
    const int across = frame.left() + frame.right();
    const int down = frame.top() + frame.bottom();
    wanted.width += across;
    wanted.height += down;
    settings::Rect fitted =
        settings::fit_window(wanted, {minimum.width() + across, minimum.height() + down}, usable_screens());
    fitted.width -= across;
    fitted.height -= down;
    return fitted;
}

// Watches one window for its first showing, centres it, and goes.
class CentreOnFirstShow : public QObject {
public:
    explicit CentreOnFirstShow(QWidget& window) : QObject(&window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Show) {
            if (const QScreen* screen = QGuiApplication::primaryScreen()) {
                // No larger than the screen, frame and all, then centred on it.
                const QRect area = screen->availableGeometry();
                const settings::Rect fitted =
                    fit_client(window_, {area.left(), area.top(), window_.width(), window_.height()}, QSize(1, 1));
                window_.resize(fitted.width, fitted.height);
                window_.move(area.center() - QPoint(window_.width() / 2, window_.height() / 2));
            }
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
    const settings::Rect fitted = fit_client(window, wanted, minimum);
    // A window given no place keeps the one the window manager chooses,
    // unless it must move to be seen.
    if (saved.left || saved.top || fitted.left != wanted.left || fitted.top != wanted.top)
        window.move(fitted.left, fitted.top);
    window.resize(fitted.width, fitted.height);
}
