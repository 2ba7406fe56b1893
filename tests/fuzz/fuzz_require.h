#pragma once

#include <cstdio>
#include <cstdlib>

// Stops the run with the failed property named, so libFuzzer saves the input.
#define FUZZ_REQUIRE(condition) ((condition) ? void() : fuzz_property_failed(#condition, __FILE__, __LINE__))

[[noreturn]] inline void fuzz_property_failed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, condition);
    std::abort();
}
