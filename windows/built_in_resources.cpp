#include "windows/built_in_resources.h"

#include <QIcon>
#include <QtCore/qglobal.h>

void load_built_in_resources() {
    // The pictures are compiled into a static library, whose resources are
    // registered only when asked for.
    static const bool loaded = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)loaded;
}

QIcon program_icon() {
    load_built_in_resources();
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/marlivant_icon_%1.png").arg(size), QSize(size, size));
    return icon;
}
