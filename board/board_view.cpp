#include "board/board_view.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "board/Unit1.h"

BoardView::BoardView(TForm1& form, QWidget* parent) : QWidget(parent), form_(form) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BoardView::paintEvent(QPaintEvent*) { form_.paint_onto(*this); }

void BoardView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    form_.FormMouseDown(at.x(), at.y());
}

// The second press of a double click is a press like any other.
void BoardView::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void BoardView::mouseMoveEvent(QMouseEvent* event) { form_.FormMouseMove((event->buttons() & Qt::LeftButton) != 0); }

void BoardView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    form_.FormMouseUp(at.x(), at.y());
}

void BoardView::keyPressEvent(QKeyEvent* event) {
    if (!form_.FormKeyDown(event->key())) QWidget::keyPressEvent(event);
}
