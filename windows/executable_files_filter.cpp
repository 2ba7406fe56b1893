/*
 * Decides row by row which entries of a file system model stay visible: folders, and files with
 * execute permission.
 */
#include "windows/executable_files_filter.h"

#include <QFileSystemModel>

bool ExecutableFilesFilter::filterAcceptsRow(int source_row, const QModelIndex& source_parent) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // Over any other kind of model nothing is hidden.
    if (!files) return true;
    const QFileInfo file = files->fileInfo(files->index(source_row, 0, source_parent));
    return file.isDir() || (file.isFile() && file.isExecutable());
}
