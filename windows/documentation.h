#pragma once

#include <QString>
#include <QStringList>

// Where the documents that ship with the program are: doc/ beside the
// executable in a build, share/doc/marlivant/ in an installed tree.
[[nodiscard]] QStringList documentation_folders(const QString& executable_dir);
