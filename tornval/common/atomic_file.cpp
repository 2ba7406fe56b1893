#include "common/atomic_file.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace tornval {

bool write_file_atomically(const std::string& path, const std::string& temporary,
                           const std::function<void(std::ostream&)>& write, std::string& error) {
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        write(file);
        file.close();
        if (!file) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            error = "cannot write " + path;
            return false;
        }
    }
    std::error_code code;
    std::filesystem::rename(temporary, path, code);
    if (code) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        error = "cannot write " + path + ": " + code.message();
        return false;
    }
    return true;
}

}  // namespace tornval
