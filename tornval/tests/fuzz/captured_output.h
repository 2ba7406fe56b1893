#pragma once

#include <mutex>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_require.h"

// The engine's output, taken by the harness while the search thread may still write.
class CapturedOutput : public std::streambuf {
public:
    std::string take() {
        const std::lock_guard lock(mutex_);
        return std::exchange(text_, {});
    }

protected:
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) {
            const std::lock_guard lock(mutex_);
            text_.push_back(traits_type::to_char_type(c));
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        const std::lock_guard lock(mutex_);
        text_.append(text, std::size_t(count));
        return count;
    }

private:
    std::mutex mutex_;
    std::string text_;
};

// The lines of an output, each of which must end in a line feed.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        FUZZ_REQUIRE(end != std::string::npos);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}
