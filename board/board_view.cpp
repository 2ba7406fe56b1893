#include "board/board_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "board/board_picture.h"

BoardView::BoardView(const BoardPicture& picture, QWidget* parent) : QWidget(parent), picture_(picture) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BoardView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    picture_.paint(painter, rect());
}

void BoardView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    emit resized();
}

void BoardView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    emit pressed(at.x(), at.y());
}

// The second press of a double click is a press like any other.
void BoardView::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void BoardView::mouseMoveEvent(QMouseEvent* event) { emit moved((event->buttons() & Qt::LeftButton) != 0); }

void BoardView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    emit released(at.x(), at.y());
}

void BoardView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down: emit arrow_pressed(event->key()); return;
    default: QWidget::keyPressEvent(event); return;
    }
}
