#include "protocol/input_reader.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

#include "protocol/line_reader.h"

namespace tornval::protocol {

namespace {

constexpr std::size_t CHUNK_BYTES = 4096;

}  // namespace

void read_input(int fd, EventQueue& events) {
    LineReader reader([&events](std::string_view line, bool too_long) {
        Event event;
        event.kind = too_long ? Event::Kind::LINE_TOO_LONG : Event::Kind::LINE;
        event.line = std::string(line);
        events.push(std::move(event));
    });
    std::array<char, CHUNK_BYTES> buffer{};
    for (;;) {
        const ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count > 0) {
            reader.feed(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    reader.finish();
    Event end;
    end.kind = Event::Kind::END_OF_INPUT;
    events.push(std::move(end));
}

}  // namespace tornval::protocol
