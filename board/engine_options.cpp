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

bool is_scale_elo(long elo) { return elo >= MIN_ELO && elo < FULL_STRENGTH_ELO && (elo - MIN_ELO) % ELO_STEP == 0; }

int elo_from_settings(long value) { return is_scale_elo(value) ? static_cast<int>(value) : 0; }

bool knowledge_shown_checked(const Options& options, std::size_t index) {
    return options.elo == 0 && options.knowledge_checked.at(index);
}

std::string strength_caption(const Options& options) {
    if (options.elo == 0) return "Strength...";
    return "Strength (Elo " + std::to_string(options.elo) + ")...";
}

int dialog_elo(const Options& options) {
    if (options.elo != 0) return options.elo;
    const int level = first_checked_knowledge(options);
    if (level >= 1 && static_cast<std::size_t>(level) <= KNOWLEDGE_ELO.size())
        return KNOWLEDGE_ELO[static_cast<std::size_t>(level - 1)];
    return FULL_STRENGTH_ELO;
}

int nearest_scale_elo(int elo) {
    const int above = std::clamp(elo, MIN_ELO, FULL_STRENGTH_ELO) - MIN_ELO;
    return MIN_ELO + (above + ELO_STEP / 2) / ELO_STEP * ELO_STEP;
}

int choose_elo(Options& options, int elo) {
    const int chosen = nearest_scale_elo(elo);
    if (chosen >= FULL_STRENGTH_ELO) {
        pick_knowledge(options, KNOWLEDGE_LEVELS.back());
        return KNOWLEDGE_LEVELS.back();
    }
    options.elo = chosen;
    return 0;
}

void pick_knowledge(Options& options, int level) {
    check_knowledge(options, level);
    options.elo = 0;
}

}  // namespace engine_options
