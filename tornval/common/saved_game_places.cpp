#include "common/saved_game_places.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tornval {

namespace {

namespace fs = std::filesystem;

constexpr const char* DATA_SUBFOLDER = "tornval";

// An environment variable's value when it is an absolute path, else empty.
std::string absolute_variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? value : "";
}

std::string home_folder() {
    std::string home = absolute_variable("HOME");
    if (home.empty()) {
        const passwd* account = ::getpwuid(::getuid());
        if (account != nullptr && account->pw_dir != nullptr && account->pw_dir[0] == '/') home = account->pw_dir;
    }
    return home;
}

// Whether new files can be made in the folder that holds path.
bool folder_takes_new_files(const fs::path& path) {
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

std::vector<std::string> saved_game_places(const std::string& path, bool current_folder_writable,
                                           const std::string& data_folder) {
    if (fs::path(path).is_absolute() || data_folder.empty()) return {path};
    const std::string in_data_folder = (fs::path(data_folder) / path).lexically_normal().string();
    if (current_folder_writable) return {path, in_data_folder};
    return {in_data_folder, path};
}

std::vector<std::string> saved_game_places(const std::string& path) {
    if (fs::path(path).is_absolute()) return {path};
    return saved_game_places(path, folder_takes_new_files(path), tornval_data_folder());
}

std::string tornval_data_folder() {
    std::string data_home = absolute_variable("XDG_DATA_HOME");
    if (data_home.empty()) {
        const std::string home = home_folder();
        if (home.empty()) return {};
        data_home = home + "/.local/share";
    }
    return (fs::path(data_home) / DATA_SUBFOLDER).string();
}

bool make_parent_folders(const std::string& file, std::string& error) {
    std::vector<fs::path> missing;
    std::error_code code;
    for (fs::path folder = fs::path(file).parent_path(); !folder.empty() && !fs::exists(folder, code);
         folder = folder.parent_path()) {
        missing.push_back(folder);
        if (folder == folder.root_path()) break;
    }
    for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
        fs::create_directory(*folder, code);
        if (code) {
            error = "cannot create " + folder->string() + ": " + code.message();
            return false;
        }
        fs::permissions(*folder, fs::perms::owner_all, code);
    }
    return true;
}

}  // namespace tornval
