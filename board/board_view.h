#pragma once

#include <QWidget>

class TForm1;

// The board area: the part of the board window's client area above its
// status bar. It shows the composed board picture and hands mouse and key
// events to the board window's handlers.
class BoardView : public QWidget {
    Q_OBJECT
public:
    explicit BoardView(TForm1& form, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TForm1& form_;
};
