#include "uci/engine_options.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "chess/strength.h"
#include "uci/uci_command.h"

namespace tornval::uci {

namespace {

// Skill levels by knowledge 1 and 2, in percent of the way from the engine's minimum to its maximum.
constexpr std::array<std::int64_t, 2> SKILL_PERCENT = {20, 50};

const EngineOption* find_option(const std::vector<EngineOption>& options, std::string_view name,
                                std::string_view type) {
    const auto found = std::find_if(options.begin(), options.end(), [&](const EngineOption& option) {
        return same_name(option.name, name) && option.type == type;
    });
    return found == options.end() ? nullptr : &*found;
}

std::string set_option(const EngineOption& option, const std::string& value) {
    return "setoption name " + option.name + " value " + value;
}

}  // namespace

std::vector<std::string> strength_commands(const std::vector<EngineOption>& options, int knowledge) {
    knowledge = std::clamp(knowledge, 1, 3);
    const EngineOption* limit = find_option(options, "UCI_LimitStrength", "check");
    const EngineOption* elo = find_option(options, "UCI_Elo", "spin");
    if (limit != nullptr && elo != nullptr) {
        if (knowledge == 3) return {set_option(*limit, "false")};
        const std::int64_t rating =
            std::clamp<std::int64_t>(chess::knowledge_elo(knowledge).value(), elo->min, std::max(elo->min, elo->max));
        return {set_option(*limit, "true"), set_option(*elo, std::to_string(rating))};
    }
    if (const EngineOption* skill = find_option(options, "Skill Level", "spin")) {
        const std::int64_t top = std::max(skill->min, skill->max);
        const std::int64_t level =
            knowledge == 3 ? top : skill->min + (top - skill->min) * SKILL_PERCENT[std::size_t(knowledge - 1)] / 100;
        return {set_option(*skill, std::to_string(level))};
    }
    return {};
}

std::vector<std::string> elo_strength_commands(const std::vector<EngineOption>& options, int elo) {
    const EngineOption* limit = find_option(options, "UCI_LimitStrength", "check");
    const EngineOption* rating = find_option(options, "UCI_Elo", "spin");
    if (limit != nullptr && rating != nullptr) {
        const std::int64_t value = std::clamp<std::int64_t>(elo, rating->min, std::max(rating->min, rating->max));
        return {set_option(*limit, "true"), set_option(*rating, std::to_string(value))};
    }
    if (const EngineOption* skill = find_option(options, "Skill Level", "spin")) {
        const std::int64_t top = std::max(skill->min, skill->max);
        const std::int64_t above = std::clamp(elo, chess::MIN_ELO, chess::FULL_STRENGTH_ELO) - chess::MIN_ELO;
        const std::int64_t level =
            skill->min + (top - skill->min) * above / (chess::FULL_STRENGTH_ELO - chess::MIN_ELO);
        return {set_option(*skill, std::to_string(level))};
    }
    return {};
}

}  // namespace tornval::uci
