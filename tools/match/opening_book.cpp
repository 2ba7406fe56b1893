#include "opening_book.h"

#include <fstream>

namespace match {

std::optional<std::vector<std::string>> read_openings(const std::string& path, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::vector<std::string> openings;
    std::string line;
    while (std::getline(file, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
            line.pop_back();
        }
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') {
            continue;
        }
        openings.push_back(line.substr(start));
    }
    if (openings.empty()) {
        error = path + " holds no position";
        return std::nullopt;
    }
    return openings;
}

}  // namespace match
