#include "common/zeroed_pages.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tornval {

#if defined(__linux__)

void* take_zeroed_pages(std::size_t bytes) {
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return nullptr;
    // Only advice: without huge pages the table works the same, a little slower.
    madvise(memory, bytes, MADV_HUGEPAGE);
    return memory;
}

void release_zeroed_pages(void* memory, std::size_t bytes) {
    if (memory != nullptr) munmap(memory, bytes);
}

#else

void* take_zeroed_pages(std::size_t bytes) { return std::calloc(1, bytes); }

void release_zeroed_pages(void* memory, std::size_t) { std::free(memory); }

#endif

}  // namespace tornval
