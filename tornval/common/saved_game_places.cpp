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

// Whether the folder that holds path is where an installed tornval's own
// program lies.
bool in_installed_program_folder(const fs::path& path) {
    std::error_code code;
    const fs::path program_folder = fs::canonical("/proc/self/exe", code).parent_path();
    if (code || program_folder.empty()) return false;
    const fs::path folder = fs::weakly_canonical(fs::absolute(path, code).parent_path(), code);
    if (code) return false;
    return folder == program_folder && !is_build_folder(program_folder.string());
}

}  // namespace

std::vector<std::string> saved_game_places(const std::string& path, bool current_folder_usable,
                                           const std::string& data_folder) {
    if (fs::path(path).is_absolute() || data_folder.empty()) return {path};
    const std::string in_data_folder = (fs::path(data_folder) / path).lexically_normal().string();
    if (current_folder_usable) return {path, in_data_folder};
    return {in_data_folder, path};
}

std::vector<std::string> saved_game_places(const std::string& path) {
    if (fs::path(path).is_absolute()) return {path};
    const bool usable = folder_takes_new_files(path) && !in_installed_program_folder(path);
    return saved_game_places(path, usable, tornval_data_folder());
}

bool is_build_folder(const std::string& folder) {
    std::error_code code;
    return fs::is_regular_file(fs::path(folder.empty() ? "." : folder) / MARLIVANT_BUILD_FOLDER_MARKER, code);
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
