#pragma once

#include "protocol/event_queue.h"

namespace tornval::protocol {

// Reads the file descriptor until it closes, turning its bytes into line
// events (see LineReader) and ending with an end-of-input event. Blocks; the
// engine runs it on a thread of its own so that it listens while it thinks.
void read_input(int fd, EventQueue& events);

}  // namespace tornval::protocol
