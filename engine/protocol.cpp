#include "engine/protocol.h"

#include "common/paths.h"
#include "common/text.h"

namespace protocol {

std::string load_command(std::string_view path) { return "load " + std::string(path); }

std::string save_command(std::string_view path) { return "save " + std::string(path); }

std::string style_command(int knowledge) { return "style knowledge" + std::to_string(knowledge); }

std::string elo_style_command(int elo) { return "style elo " + std::to_string(elo); }

std::string time_command(int seconds) { return "st " + std::to_string(seconds); }

std::string setboard_command(std::string_view text) { return "setboard " + std::string(text); }

bool is_command_word(std::string_view word) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (const std::string_view command : COMMAND_WORDS) {
        if (command.size() != word.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < word.size() && same; ++i) same = lower(word[i]) == command[i];
        if (same) return true;
    }
    return false;
}

std::string engine_name(std::string_view prog_name) {
    std::string name = paths::name_of(prog_name);
    if (const std::size_t exe = name.find(".exe"); exe != std::string::npos) name.erase(exe, 4);
    return name;
}

}  // namespace protocol
