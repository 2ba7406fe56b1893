#include "protocol/output.h"

#include <string>
#include <utility>

namespace tornval::protocol {

Output::Output(std::ostream& stream) : stream_(&stream) {}

Output::Output(LineSink sink) : sink_(std::move(sink)) {}

void Output::write_line(std::string_view line) {
    std::string text(line);
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\t') {
            c = ' ';
        } else if (byte < 0x20 || byte == 0x7f) {
            c = '?';
        }
    }
    const std::lock_guard lock(mutex_);
    if (closed_) return;
    if (stream_ == nullptr) {
        sink_(text);
        return;
    }
    text.push_back('\n');
    *stream_ << text;
    stream_->flush();
}

void Output::close() {
    const std::lock_guard lock(mutex_);
    if (stream_ != nullptr) stream_->flush();
    closed_ = true;
}

}  // namespace tornval::protocol
