#pragma once

#include <optional>
#include <string>

#include "common/engine_location.h"

// Which engine the settings file keeps at the end of a run: only one that
// has started and answered as an engine, so that a program which cannot be
// started, or is no engine (cat, yes), never becomes the engine of every
// later run.
namespace settings {

class EngineChoice {
public:
    // stored: the engine the settings file named at start-up, if any;
    // bundled: tornval beside the board program. When the run's first start
    // is no choice of the user's (the bundled engine that plays a game
    // opened with --open), first_start_chosen is false and that start
    // leaves the stored engine in place.
    EngineChoice(std::optional<EngineLocation> stored, EngineLocation bundled, bool first_start_chosen = true);

    // A start was tried; worked is false when the program could not be
    // started (or only from another folder than its own).
    void started(const EngineLocation& engine, bool worked);
    // The program started last answered as an engine.
    void answered(const EngineLocation& engine);
    // The program started last answered as no engine.
    void refused(const EngineLocation& engine);

    // The engine to keep: the last one that answered in this run; else the
    // stored one unless it failed to start or to answer in this run; else
    // the bundled one.
    [[nodiscard]] EngineLocation to_keep() const;

    // Whether an engine the user chose has answered in this run.
    [[nodiscard]] bool user_engine_started() const { return last_working_.has_value(); }

private:
    std::optional<EngineLocation> stored_;
    EngineLocation bundled_;
    bool next_start_chosen_;
    // The program started last, while it has not answered, and whether the user chose it.
    std::optional<EngineLocation> pending_;
    bool pending_chosen_ = false;
    bool stored_failed_ = false;
    std::optional<EngineLocation> last_working_;
};

}  // namespace settings
