#include "common/zeroed_pages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tornval {

namespace {

// Below this much a second thread costs more than it saves.
constexpr std::size_t BYTES_PER_THREAD = std::size_t(64) << 20;

}  // namespace

void zero_pages(void* memory, std::size_t bytes) {
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = std::clamp<std::size_t>(bytes / BYTES_PER_THREAD, 1, cores);
    auto* start = static_cast<char*>(memory);
    if (threads == 1) {
        std::memset(start, 0, bytes);
        return;
    }
    const std::size_t share = bytes / threads;
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    for (std::size_t i = 1; i < threads; ++i) {
        const std::size_t size = i + 1 == threads ? bytes - i * share : share;
        helpers.emplace_back([start, i, share, size] { std::memset(start + i * share, 0, size); });
    }
    std::memset(start, 0, share);
    for (std::thread& helper : helpers) helper.join();
}

#if defined(__linux__)

void* take_zeroed_pages(std::size_t bytes) {
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return nullptr;
    // Only advice: without huge pages the table works the same, a little slower.
    madvise(memory, bytes, MADV_HUGEPAGE);
    zero_pages(memory, bytes);
    return memory;
}

void release_zeroed_pages(void* memory, std::size_t bytes) {
    if (memory != nullptr) munmap(memory, bytes);
}

#else

void* take_zeroed_pages(std::size_t bytes) {
    void* memory = std::malloc(bytes);
    if (memory != nullptr) zero_pages(memory, bytes);
    return memory;
}

void release_zeroed_pages(void* memory, std::size_t) { std::free(memory); }

#endif

}  // namespace tornval
