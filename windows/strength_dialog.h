#pragma once

#include <QDialog>
#include <QSpinBox>
#include <optional>

#include "windows/elo_request.h"

// The Elo box of the Strength dialog: the scale's points in steps, its top
// shown and typed as "full strength".
class EloSpinBox : public QSpinBox {
public:
    explicit EloSpinBox(const EloRequest& request, QWidget* parent = nullptr);

protected:
    [[nodiscard]] QString textFromValue(int value) const override;
    [[nodiscard]] int valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& position) const override;
};

// Options > Strength: an Elo from the engine's lowest level up to full
// strength, with OK and Cancel.
class StrengthDialog : public QDialog {
public:
    explicit StrengthDialog(const EloRequest& request, QWidget* parent = nullptr);

    // The Elo shown, the top for full strength.
    [[nodiscard]] int value() const;

    // Shows the dialog and waits: the Elo on OK, nothing on Cancel.
    [[nodiscard]] static std::optional<int> ask(QWidget* parent, const EloRequest& request);

private:
    EloSpinBox* box_;
};
