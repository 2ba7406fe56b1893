/*
 * Turns an engine's KEY=VALUE words into an EngineSetup, compares the resources of two setups and
 * makes the engine object for one. Words may come in any order, so the defaults wait until all are
 * read: the protocol depends on the variant and the name on the command. Parsing stops at the
 * first bad word with the reason in error. make_engine relies on the protocol being filled in by
 * then, since whatever is not "uci" becomes a MarlivantEngine.
 */
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "engine.h"
#include "marlivant_engine.h"
#include "uci_engine.h"

namespace match {

namespace {

// UCI options that change how an engine spends its clock. A reference
// engine plays at its own defaults: one of these makes a match measure a
// handicap, not a strength.
constexpr std::array<std::string_view, 5> TIME_USE_OPTIONS = {"move overhead", "slow mover", "nodestime",
                                                              "minimum thinking time", "ponder"};

std::string lower_case(std::string_view text) {
    std::string lower(text);
    // The unsigned char matters: tolower is undefined for negative values, which a plain char
    // outside ASCII may hold.
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

// The value an engine is given for an option named in any case, or nothing.
std::optional<std::string> option_value(const EngineSetup& engine_setup, std::string_view lower_name) {
    // lower_name must come in lower case already, since only the names of the setup's options are
    // folded here.
    std::optional<std::string> value;
    for (const auto& [name, given] : engine_setup.options) {
        if (lower_case(name) == lower_name) value = given;  // the last one given is the one set
    }
    return value;
}

}  // namespace

// The table is in lower case, so the name is folded first: "Move Overhead" is found as "move
// overhead". Only a whole name matches, not a part of one.
bool changes_time_use(std::string_view option_name) {
    return std::ranges::find(TIME_USE_OPTIONS, lower_case(option_name)) != TIME_USE_OPTIONS.end();
}

std::vector<std::string> unequal_resources(const EngineSetup& first, const EngineSetup& second) {
    std::vector<std::string> lines;
    for (const std::string_view resource : {"Hash", "Threads"}) {
        const std::optional<std::string> a = option_value(first, lower_case(resource));
        const std::optional<std::string> b = option_value(second, lower_case(resource));
        // The values are compared as text, and an option set on one side only counts as a
        // difference. With Hash=64 given to A alone the line reads "Hash differs: A 64, B at its
        // default".
        if (a != b) {
            lines.push_back(std::string(resource) + " differs: " + first.name + " " + a.value_or("at its default") +
                            ", " + second.name + " " + b.value_or("at its default"));
        }
    }
    return lines;
}

std::optional<EngineSetup> parse_engine_setup(const std::vector<std::string>& words, const std::string& variant,
                                              std::string& error) {
    EngineSetup engine_setup;
    for (const std::string& word : words) {
        const std::size_t equals = word.find('=');
        // The split is at the first equals sign, so a value may hold more of them: "cmd=prog
        // --depth=3" gives the value "prog --depth=3".
        if (equals == std::string::npos || equals == 0) {
            error = "engine words are KEY=VALUE, not " + word;
            return std::nullopt;
        }
        const std::string key = word.substr(0, equals);
        const std::string value = word.substr(equals + 1);
        if (key == "name") {
            engine_setup.name = value;
        } else if (key == "cmd") {
            engine_setup.command = value;
        } else if (key == "dir") {
            engine_setup.directory = value;
        } else if (key == "proto") {
            if (value != "uci" && value != "marlivant") {
                error = "proto is uci or marlivant, not " + value;
                return std::nullopt;
            }
            engine_setup.protocol = value;
        } else if (key == "knowledge") {
            int level = 0;
            const auto [end, code] = std::from_chars(value.data(), value.data() + value.size(), level);
            // from_chars stops at the first character it cannot use, so "2x" would read as 2; the
            // test of end refuses it. Zero is refused as well, because in the setup it means that
            // no level was given.
            if (code != std::errc() || end != value.data() + value.size() || level < 1 || level > 3) {
                error = "knowledge is 1, 2 or 3, not " + value;
                return std::nullopt;
            }
            engine_setup.knowledge = level;
        } else if (key.rfind("option.", 0) == 0 && key.size() > 7) {
            // "option." is 7 characters long, so "option.Hash" leaves "Hash". The name is folded
            // for this test alone and stored as it was written.
            if (changes_time_use(key.substr(7))) {
                error = key.substr(7) + " changes how the engine uses its time; an engine plays at its own defaults";
                return std::nullopt;
            }
            // A repeated option is appended, not replaced; option_value counts on this order when
            // it takes the last.
            engine_setup.options.emplace_back(key.substr(7), value);
        } else {
            error = "unknown engine word " + key + " (name, cmd, dir, proto, knowledge, option.NAME)";
            return std::nullopt;
        }
    }
    if (engine_setup.command.empty()) {
        error = "an engine needs cmd=PROGRAM";
        return std::nullopt;
    }
    // This comes before the check below, so a checkers engine given no proto passes it.
    if (engine_setup.protocol.empty()) {
        engine_setup.protocol = variant == "checkers" ? "marlivant" : "uci";
    }
    if (variant == "checkers" && engine_setup.protocol == "uci") {
        error = "checkers engines speak tornval's protocol (proto=marlivant)";
        return std::nullopt;
    }
    if (engine_setup.name.empty()) {
        // The first word of the command without its path: "/opt/bin/prog -x" gives "prog". With no
        // slash, find_last_of returns npos, and adding 1 wraps it to 0, which keeps the whole
        // word.
        const std::string first_word = engine_setup.command.substr(0, engine_setup.command.find(' '));
        engine_setup.name = first_word.substr(first_word.find_last_of('/') + 1);
    }
    return engine_setup;
}

std::unique_ptr<Engine> make_engine(const EngineSetup& engine_setup, const std::string& variant) {
    if (engine_setup.protocol == "uci") {
        return std::make_unique<UciEngine>(engine_setup);
    }
    return std::make_unique<MarlivantEngine>(engine_setup, variant);
}

}  // namespace match
