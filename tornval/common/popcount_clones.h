#pragma once

// Marks a function whose time goes mostly into population counts: on x86-64
// it is built twice, with and without the popcnt instruction, and the loader
// picks the one the processor supports; what it calls is inlined into it.
// Sanitizer builds go without: the loader's choice runs before their runtime.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__) && \
    !defined(__SANITIZE_ADDRESS__)
#define TORNVAL_POPCNT_CLONES __attribute__((target_clones("popcnt", "default"), flatten))
#else
#define TORNVAL_POPCNT_CLONES
#endif
