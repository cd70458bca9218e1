#pragma once

// Marks a function that runs on the audio thread: it must not allocate, lock,
// do I/O or run for an unbounded time. Under clang the marker is checked by the
// real-time sanitizer; under g++ it documents the boundary.
#if defined(__clang__) && defined(__has_cpp_attribute)
#if __has_cpp_attribute(clang::nonblocking)
#define TONVARO_RT [[clang::nonblocking]]
#endif
#endif
#ifndef TONVARO_RT
#define TONVARO_RT
#endif
