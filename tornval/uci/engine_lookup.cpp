#include "uci/engine_lookup.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tornval::uci {

namespace {

constexpr std::string_view GAMES_FOLDER = "/usr/games";

std::string folder_of(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

bool is_executable_file(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string bridged_engine_name(std::string_view program_path) {
    const std::size_t slash = program_path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? program_path : program_path.substr(slash + 1);
    if (!name.starts_with(BRIDGE_PROGRAM_PREFIX)) return {};
    return std::string(name.substr(BRIDGE_PROGRAM_PREFIX.size()));
}

std::vector<std::string> engine_folders(std::string_view program_path, std::string_view executable,
                                        std::string_view search_path) {
    std::vector<std::string> folders;
    const auto add = [&folders](std::string folder) {
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(std::move(folder));
        }
    };
    add(folder_of(program_path));
    add(folder_of(executable));
    while (!search_path.empty()) {
        const std::size_t colon = search_path.find(':');
        // An empty entry of PATH means the current folder.
        const std::string_view entry = search_path.substr(0, colon);
        add(entry.empty() ? std::string(".") : std::string(entry));
        if (colon == std::string_view::npos) break;
        search_path.remove_prefix(colon + 1);
    }
    add(std::string(GAMES_FOLDER));
    return folders;
}

std::string find_engine(std::string_view name, const std::vector<std::string>& folders) {
    if (name.empty()) return {};
    if (name.find('/') != std::string_view::npos) return std::string(name);
    for (const std::string& folder : folders) {
        const std::string candidate = folder + "/" + std::string(name);
        if (is_executable_file(candidate)) return candidate;
    }
    return {};
}

}  // namespace tornval::uci
