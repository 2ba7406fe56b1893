/*
 * Lists the candidate folders in search order, without checking that they exist.
 */
#include "windows/documentation.h"

#include <QDir>

QStringList documentation_folders(const QString& executable_dir) {
    return {QDir::cleanPath(executable_dir + QStringLiteral("/doc")),
            QDir::cleanPath(executable_dir + QStringLiteral("/../share/doc/marlivant"))};
}
