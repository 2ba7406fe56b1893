#pragma once

#include <cstddef>

namespace tornval {

// Memory for large tables probed at random: whole pages, zeroed. Where the
// system offers it (Linux), the pages are asked to be huge ones: a table
// probed at random then misses the address cache far less often. The
// system gives each page only when it is first touched, and that costs
// far more than the write: every page is touched now (see zero_pages), so
// that a search that follows does not pay for them on its clock. Null when
// the memory cannot be had.
[[nodiscard]] void* take_zeroed_pages(std::size_t bytes);
// Gives back memory from take_zeroed_pages, of the size it was taken with.
void release_zeroed_pages(void* memory, std::size_t bytes);
// Writes zeros over the memory, on as many threads as the machine has where
// it is large (a gigabyte takes a thread about a tenth of a second).
void zero_pages(void* memory, std::size_t bytes);

}  // namespace tornval
