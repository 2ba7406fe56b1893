#pragma once

#include <QWidget>

class BoardPicture;

// The board area: the part of the board window's client area above its
// status bar. It shows the board picture stretched over itself and tells
// of the mouse and the arrow keys by signals, in its own pixels; the board
// window connects them to its handlers.
class BoardView : public QWidget {
    Q_OBJECT
public:
    explicit BoardView(const BoardPicture& picture, QWidget* parent = nullptr);

signals:
    // A mouse button went down (also the second press of a double click).
    void pressed(int x, int y);
    // The mouse moved, with the left button held or not.
    void moved(bool left_button_held);
    // A mouse button came up.
    void released(int x, int y);
    // One of the four arrow keys was pressed; other keys go on to the window.
    void arrow_pressed(int key);
    // The area changed its size.
    void resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    const BoardPicture& picture_;
};
