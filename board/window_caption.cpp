#include "board/window_caption.h"

namespace window_caption {

std::string caption(std::string_view name, bool engine_running) {
    std::string text(name);
    if (!engine_running) text += ENGINE_STOPPED;
    return text;
}

}  // namespace window_caption
