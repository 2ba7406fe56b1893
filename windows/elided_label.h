#pragma once

#include <QLabel>
#include <QString>

// A one-line label whose text never widens its window: its width follows
// the layout, not the text, and a text too long for it is cut with an
// ellipsis at the end, the whole text then shown as its tooltip.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // Take the whole text, as QLabel's own do, so that the label stands in
    // for a QLabel; text() gives what is shown, full_text() the whole.
    void setText(const QString& text);
    void clear();
    [[nodiscard]] const QString& full_text() const { return full_text_; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString full_text_;
};
