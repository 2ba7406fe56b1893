#include "board/window_caption.h"

namespace window_caption {

std::string caption(std::string_view name, bool engine_running, bool engine_waits) {
    std::string text(name);
    if (!engine_running)
        text += ENGINE_STOPPED;
    else if (engine_waits)
        text += ENGINE_WAITS;
    return text;
}

}  // namespace window_caption
