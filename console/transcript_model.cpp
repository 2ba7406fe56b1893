#include "console/transcript_model.h"

TranscriptModel::TranscriptModel(Transcript& transcript, QObject* parent)
    : QAbstractListModel(parent), transcript_(transcript) {
    Transcript::Observer observer;
    observer.appended = [this](std::size_t first, std::size_t count) {
        // The lines are already in the transcript; views are told afterwards.
        beginInsertRows(QModelIndex(), static_cast<int>(first), static_cast<int>(first + count - 1));
        endInsertRows();
    };
    observer.replaced = [this](std::size_t index) {
        const QModelIndex changed = createIndex(static_cast<int>(index), 0);
        emit dataChanged(changed, changed);
    };
    observer.cleared = [this] {
        beginResetModel();
        endResetModel();
    };
    observer.dropping = [this](std::size_t count) { beginRemoveRows(QModelIndex(), 0, static_cast<int>(count) - 1); };
    observer.dropped = [this] { endRemoveRows(); };
    transcript_.add_observer(std::move(observer));
}

int TranscriptModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(transcript_.size());
}

QString TranscriptModel::display_text(const std::string& line) {
    QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    if (text.contains(QChar::ReplacementCharacter))
        text = QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    text.replace(QLatin1Char('\n'), QStringLiteral(" \u21B5 "));
    text.replace(QLatin1Char('\r'), QStringLiteral("\u240D"));
    text.replace(QChar(0), QChar(0x2400));
    return text;
}

std::optional<QColor> TranscriptModel::colour_of(engine_reply::Kind kind) {
    using engine_reply::Kind;
    switch (kind) {
    case Kind::ERROR: return QColor(0xa0, 0x10, 0x10);
    case Kind::COMMENT:
    case Kind::SEARCH_INFO:
    case Kind::NOTATION:
    case Kind::GAME_END:
    case Kind::VARIANT:
    case Kind::HINT: return QColor(0x60, 0x60, 0x60);
    default: return std::nullopt;
    }
}

QVariant TranscriptModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= transcript_.size()) return {};
    const std::string& line = transcript_.line(static_cast<std::size_t>(index.row()));
    if (role == Qt::DisplayRole) return display_text(line);
    if (role == Qt::ForegroundRole) {
        if (const std::optional<QColor> colour = colour_of(transcript_.kind(static_cast<std::size_t>(index.row()))))
            return *colour;
        return {};
    }
    if (role == Qt::EditRole) return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    return {};
}

Qt::ItemFlags TranscriptModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool TranscriptModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid()) return false;
    const std::size_t row = static_cast<std::size_t>(index.row());
    if (row >= transcript_.size()) return false;
    std::string text = value.toString().toStdString();
    // An edited echo keeps the line feed that ends it.
    if (!transcript_.line(row).empty() && transcript_.line(row).back() == '\n' && (text.empty() || text.back() != '\n'))
        text.push_back('\n');
    transcript_.replace(row, std::move(text));
    return true;
}
