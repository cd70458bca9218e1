#pragma once

// Marks a function that runs on the audio thread: it must not allocate, lock,
// do I/O or run for an unbounded time. Under clang the marker is checked by the
// real-time sanitizer; under g++ it documents the boundary.
//
// The GNU spelling is used because it may lead a declaration; the standard
// spelling [[clang::nonblocking]] belongs to the function type and clang only
// takes it after the declarator.
#if defined(__clang__) && defined(__has_attribute)
#if __has_attribute(nonblocking)
#define TONVARO_RT __attribute__((nonblocking))
#endif
#endif
#ifndef TONVARO_RT
#define TONVARO_RT
#endif
