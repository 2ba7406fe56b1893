#pragma once

// Marks functions built more than once on x86-64, for processors with and
// without an instruction set, the loader picking the one the processor
// supports; what they call is inlined into them. Sanitizer builds go
// without: the loader's choice runs before their runtime.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__) && \
    !defined(__SANITIZE_ADDRESS__)
// A function whose time goes mostly into population counts.
#define TORNVAL_POPCNT_CLONES __attribute__((target_clones("popcnt", "default"), flatten))
// A function whose time goes into loops over arrays of small integers.
#define TORNVAL_VECTOR_CLONES __attribute__((target_clones("avx2", "default"), flatten))
#else
#define TORNVAL_POPCNT_CLONES
#define TORNVAL_VECTOR_CLONES
#endif
