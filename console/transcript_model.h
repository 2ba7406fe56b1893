#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <optional>

#include "engine/transcript.h"

// Shows the transcript in a list view, one logical line per row, and lets
// the user edit a line in place (the edit goes back into the transcript).
class TranscriptModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TranscriptModel(Transcript& transcript, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // How a transcript line is shown: bytes as UTF-8 where they are valid,
    // otherwise one character per byte; a line feed inside a line (the end of
    // every echoed command) as a return symbol, so it never splits the line.
    [[nodiscard]] static QString display_text(const std::string& line);
    // The colour a line is shown in, by the kind it was classified as:
    // refusals in red, the engine's comments in grey, the rest as the view's text.
    [[nodiscard]] static std::optional<QColor> colour_of(engine_reply::Kind kind);

private:
    Transcript& transcript_;
};
