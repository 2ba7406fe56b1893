#include "settings/engine_choice.h"

namespace settings {

EngineChoice::EngineChoice(std::optional<EngineLocation> stored, EngineLocation bundled, bool first_start_chosen)
    : stored_(std::move(stored)), bundled_(std::move(bundled)), next_start_chosen_(first_start_chosen) {}

void EngineChoice::started(const EngineLocation& engine, bool worked) {
    const bool chosen = next_start_chosen_;
    next_start_chosen_ = true;
    if (!worked) {
        if (engine == stored_) stored_failed_ = true;
        return;
    }
    if (chosen) last_working_ = engine;
}

EngineLocation EngineChoice::to_keep() const {
    if (last_working_) return *last_working_;
    if (stored_ && !stored_failed_) return *stored_;
    return bundled_;
}

}  // namespace settings
