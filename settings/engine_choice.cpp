#include "settings/engine_choice.h"

namespace settings {

EngineChoice::EngineChoice(std::optional<EngineLocation> stored, EngineLocation bundled, bool first_start_chosen)
    : stored_(std::move(stored)), bundled_(std::move(bundled)), next_start_chosen_(first_start_chosen) {}

void EngineChoice::started(const EngineLocation& engine, bool worked) {
    pending_chosen_ = next_start_chosen_;
    next_start_chosen_ = true;
    pending_.reset();
    if (!worked) {
        if (engine == stored_) stored_failed_ = true;
        return;
    }
    pending_ = engine;
}

void EngineChoice::answered(const EngineLocation& engine) {
    if (pending_ != engine) return;
    pending_.reset();
    if (pending_chosen_) last_working_ = engine;
}

void EngineChoice::refused(const EngineLocation& engine) {
    if (pending_ == engine) pending_.reset();
    if (last_working_ == engine) last_working_.reset();
    if (engine == stored_) stored_failed_ = true;
}

EngineLocation EngineChoice::to_keep() const {
    if (last_working_) return *last_working_;
    if (stored_ && !stored_failed_) return *stored_;
    return bundled_;
}

}  // namespace settings
