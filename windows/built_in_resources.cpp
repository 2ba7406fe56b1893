#include "windows/built_in_resources.h"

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
