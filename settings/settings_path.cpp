#include "settings/settings_path.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/paths.h"

namespace settings {

namespace {

constexpr const char* INI_EXTENSION = ".INI";
constexpr const char* APPLICATION_DIRECTORY = "marlivant";
constexpr const char* FALLBACK_FILE_NAME = "marlivant.INI";

// The value of an environment variable when it is set to an absolute path.
std::string absolute_from_environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') {
        return {};
    }
    return value;
}

std::string home_directory() {
    std::string home = absolute_from_environment("HOME");
    if (home.empty()) {
        if (const passwd* entry = ::getpwuid(::getuid());
            entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') {
            home = entry->pw_dir;
        }
    }
    return home;
}

// Creates the directory and its missing parents, each private to the user.
void make_directories(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        struct stat status {};
        if (::mkdir(prefix.c_str(), 0700) != 0 && (::stat(prefix.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))) {
            return;
        }
        if (slash == std::string::npos) {
            return;
        }
    }
}

}  // namespace

std::string ini_path_for_executable(const std::string& executable_path) {
    return paths::with_extension(executable_path, INI_EXTENSION);
}

bool is_build_folder(const std::string& folder) {
    const std::string marker = (folder.empty() ? std::string(".") : folder) + "/" + MARLIVANT_BUILD_FOLDER_MARKER;
    struct stat status {};
    return ::stat(marker.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string settings_file_path(const std::string& executable_path) {
    const std::string beside_executable = ini_path_for_executable(executable_path);
    // Saving replaces the file through a new file in the same directory, so
    // the directory itself must take new files.
    const std::string folder = paths::folder_of(beside_executable);
    if (is_build_folder(folder) && ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0) {
        return beside_executable;
    }
    std::string config_home = absolute_from_environment("XDG_CONFIG_HOME");
    if (config_home.empty()) {
        const std::string home = home_directory();
        if (home.empty()) {
            return beside_executable;
        }
        config_home = home + "/.config";
    }
    const std::string directory = config_home + "/" + APPLICATION_DIRECTORY;
    make_directories(directory);
    const std::string in_config = directory + "/" + FALLBACK_FILE_NAME;
    // Earlier versions kept an installed program's settings beside it when
    // they could: the first run that keeps them here takes them along.
    std::error_code error;
    if (!std::filesystem::exists(in_config, error) && std::filesystem::is_regular_file(beside_executable, error))
        std::filesystem::copy_file(beside_executable, in_config, error);
    return in_config;
}

}  // namespace settings
