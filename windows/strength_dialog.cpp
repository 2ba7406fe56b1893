#include "windows/strength_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString FULL_STRENGTH = QStringLiteral("full strength");

}  // namespace

EloSpinBox::EloSpinBox(const EloRequest& request, QWidget* parent) : QSpinBox(parent) {
    setObjectName(QStringLiteral("elo_box"));
    setRange(request.lowest, request.full);
    setSingleStep(request.step);
    setAccelerated(true);
    setValue(request.value);
}

QString EloSpinBox::textFromValue(int value) const {
    return value >= maximum() ? FULL_STRENGTH : QSpinBox::textFromValue(value);
}

int EloSpinBox::valueFromText(const QString& text) const {
    if (FULL_STRENGTH.startsWith(text.trimmed(), Qt::CaseInsensitive) && !text.trimmed().isEmpty()) return maximum();
    return QSpinBox::valueFromText(text);
}

QValidator::State EloSpinBox::validate(QString& text, int& position) const {
    const QString typed = text.trimmed();
    // No number begins with a letter: "f" already means full strength.
    if (!typed.isEmpty() && FULL_STRENGTH.startsWith(typed, Qt::CaseInsensitive)) return QValidator::Acceptable;
    return QSpinBox::validate(text, position);
}

StrengthDialog::StrengthDialog(const EloRequest& request, QWidget* parent)
    : QDialog(parent), box_(new EloSpinBox(request, this)) {
    setObjectName(QStringLiteral("StrengthDialog"));
    setWindowTitle(QStringLiteral("Strength"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Elo:"), box_);
    layout->addLayout(form);
    auto* hint = new QLabel(QStringLiteral("From %1 in steps of %2, up to full strength; Options > Knowledge "
                                           "goes back to its levels.")
                                .arg(request.lowest)
                                .arg(request.step),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    box_->selectAll();
    box_->setFocus();
}

int StrengthDialog::value() const {
    // A number still being typed counts as it stands.
    box_->interpretText();
    return box_->value();
}

std::optional<int> StrengthDialog::ask(QWidget* parent, const EloRequest& request) {
    StrengthDialog dialog(request, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.value();
}
