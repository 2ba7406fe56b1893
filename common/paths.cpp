#include "common/paths.h"

#include <filesystem>

namespace paths {

std::string folder_of(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

std::string name_of(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string with_extension(std::string_view path, std::string_view extension) {
    // An empty name ("dir/") has no extension to replace; the standard
    // library would add one to the folder instead.
    if (name_of(path).empty()) return std::string(path) + std::string(extension);
    return std::filesystem::path(path).replace_extension(extension).string();
}

}  // namespace paths
