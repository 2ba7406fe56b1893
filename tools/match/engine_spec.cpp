/*
 * Reads an engine's KEY=VALUE words into an EngineSpec and makes the engine object that speaks its
 * protocol. Each word is checked as it is met, and the first bad one ends the parse with a reason
 * in error. What was left out is filled in after the loop, because the protocol's default needs
 * the variant and the name's default needs the command.
 */
#include <charconv>

#include "engine.h"
#include "marlivant_engine.h"
#include "uci_engine.h"

namespace match {

std::optional<EngineSpec> parse_engine_spec(const std::vector<std::string>& words, const std::string& variant,
                                            std::string& error) {
    EngineSpec spec;
    for (const std::string& word : words) {
        const std::size_t equals = word.find('=');
        // An equals sign in front would leave an empty key, so it is refused like a word with
        // none; an empty value passes this test.
        if (equals == std::string::npos || equals == 0) {
            error = "engine words are KEY=VALUE, not " + word;
            return std::nullopt;
        }
        const std::string key = word.substr(0, equals);
        const std::string value = word.substr(equals + 1);
        if (key == "name") {
            spec.name = value;
        } else if (key == "cmd") {
            spec.command = value;
        } else if (key == "dir") {
            spec.directory = value;
        } else if (key == "proto") {
            if (value != "uci" && value != "marlivant") {
                error = "proto is uci or marlivant, not " + value;
                return std::nullopt;
            }
            spec.protocol = value;
        } else if (key == "knowledge") {
            int level = 0;
            const auto [end, code] = std::from_chars(value.data(), value.data() + value.size(), level);
            // All of the value must be used up: "3a" stops after the 3 and is refused, as are an
            // empty value and a number outside 1 to 3.
            if (code != std::errc() || end != value.data() + value.size() || level < 1 || level > 3) {
                error = "knowledge is 1, 2 or 3, not " + value;
                return std::nullopt;
            }
            spec.knowledge = level;
        } else if (key.rfind("option.", 0) == 0 && key.size() > 7) {
            // The size test refuses a bare "option." with no name after its 7 characters. Repeated
            // options are kept in the order given.
            spec.options.emplace_back(key.substr(7), value);
        } else {
            error = "unknown engine word " + key + " (name, cmd, dir, proto, knowledge, option.NAME)";
            return std::nullopt;
        }
    }
    if (spec.command.empty()) {
        error = "an engine needs cmd=PROGRAM";
        return std::nullopt;
    }
    if (spec.protocol.empty()) {
        spec.protocol = variant == "checkers" ? "marlivant" : "uci";
    }
    if (variant == "checkers" && spec.protocol == "uci") {
        error = "checkers engines speak tornval's protocol (proto=marlivant)";
        return std::nullopt;
    }
    if (spec.name.empty()) {
        const std::string first_word = spec.command.substr(0, spec.command.find(' '));
        // For "./engines/prog -q" this gives "prog".
        spec.name = first_word.substr(first_word.find_last_of('/') + 1);
    }
    return spec;
}

std::unique_ptr<Engine> make_engine(const EngineSpec& spec, const std::string& variant) {
    if (spec.protocol == "uci") {
        return std::make_unique<UciEngine>(spec);
    }
    return std::make_unique<MarlivantEngine>(spec, variant);
}

}  // namespace match
