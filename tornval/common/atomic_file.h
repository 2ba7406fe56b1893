#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace tornval {

// Writes a file whole or not at all: write puts the contents into the file
// temporary, beside path, which is then renamed over path. When anything
// fails the result is false with an error text, path is as it was and the
// temporary file is gone.
[[nodiscard]] bool write_file_atomically(const std::string& path, const std::string& temporary,
                                         const std::function<void(std::ostream&)>& write, std::string& error);

}  // namespace tornval
