#include "board/engine_options.h"

#include <algorithm>

#include "settings/settings.h"

namespace engine_options {

int get_time_sec(const Options& options) {
    for (std::size_t i = 0; i < TIME_SECONDS.size(); ++i)
        if (options.time_checked[i]) return TIME_SECONDS[i];
    return settings::DEFAULT_TIME_SECONDS;
}

void set_time_sec(Options& options, int seconds) {
    const bool listed = std::ranges::find(TIME_SECONDS, seconds) != TIME_SECONDS.end();
    const int checked = listed ? seconds : settings::DEFAULT_TIME_SECONDS;
    for (std::size_t i = 0; i < TIME_SECONDS.size(); ++i) options.time_checked[i] = TIME_SECONDS[i] == checked;
}

void check_knowledge(Options& options, long level) {
    if (std::ranges::find(KNOWLEDGE_LEVELS, level) == KNOWLEDGE_LEVELS.end()) return;
    for (std::size_t i = 0; i < KNOWLEDGE_LEVELS.size(); ++i)
        options.knowledge_checked[i] = KNOWLEDGE_LEVELS[i] == level;
}

int first_checked_knowledge(const Options& options) {
    for (std::size_t i = 0; i < KNOWLEDGE_LEVELS.size(); ++i)
        if (options.knowledge_checked[i]) return KNOWLEDGE_LEVELS[i];
    return 0;
}

int stored_knowledge(const Options& options) {
    for (std::size_t i = KNOWLEDGE_LEVELS.size(); i-- > 0;)
        if (options.knowledge_checked[i]) return KNOWLEDGE_LEVELS[i];
    return settings::DEFAULT_KNOWLEDGE;
}

}  // namespace engine_options
