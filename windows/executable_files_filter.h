#pragma once

#include <QSortFilterProxyModel>

// Over a file dialog's files, keeps the folders (so the user can walk them)
// and the files the user may run, and hides every other file: what the
// console's Select lists.
class ExecutableFilesFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    [[nodiscard]] bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;
};
