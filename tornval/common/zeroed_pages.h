#pragma once

#include <cstddef>

namespace tornval {

// Memory for large tables probed at random: whole pages that come zeroed
// when first touched, so that taking or clearing gigabytes writes nothing.
// Where the system offers it (Linux), the pages are asked to be huge ones:
// a table probed at random then misses the address cache far less often.
// Null when the memory cannot be had.
[[nodiscard]] void* take_zeroed_pages(std::size_t bytes);
// Gives back memory from take_zeroed_pages, of the size it was taken with.
void release_zeroed_pages(void* memory, std::size_t bytes);

}  // namespace tornval
