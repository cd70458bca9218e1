#pragma once

// Marks a hot loop's function to be compiled twice on x86-64, for the
// baseline instruction set and for AVX2, the loader picking the one the
// processor runs. The build stays portable; where AVX2 is there, the same
// vectorised loops take eight floats at a time instead of four. Neither
// clone may fuse a multiply and an add (AVX2 alone does not bring FMA), so
// both give the same values as the scalar code. Under clang the loops build
// once, for the baseline: clang may leave an inline helper that only a clone
// calls without a definition. Under ThreadSanitizer too: the loader runs the
// clone choosers before the sanitizer's runtime has started, which crashes.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define TONVARO_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define TONVARO_VECTOR_CLONES
#endif
