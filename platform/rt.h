#pragma once

// Marks a function that runs on the audio thread: it must not allocate, lock,
// do I/O or run for an unbounded time. Under clang the marker is checked by the
// real-time sanitizer and by -Wfunction-effects (the TONVARO_CHECK_EFFECTS
// build); under g++ it documents the boundary.
//
// The GNU spelling is used because it may lead a declaration; the standard
// spelling [[clang::nonblocking]] belongs to the function type and clang only
// takes it after the declarator.
#if defined(__clang__) && defined(__has_attribute)
#if __has_attribute(nonblocking)
#define TONVARO_RT __attribute__((nonblocking))
// Wraps one expression of a marked function that the compiler cannot prove
// safe but that is: a host or library call documented as callable from the
// audio thread, a try-lock that never waits, or a call on a branch that the
// audio thread never takes. The one other use is the step the design leaves
// to the render thread (loading a pattern with no panel to do it). Every use
// says why. It only counts inside a function that carries the marker itself:
// an unmarked helper is judged whole at its caller.
#define TONVARO_RT_TRUSTED(...)                                                                         \
    _Pragma("clang diagnostic push") _Pragma("clang diagnostic ignored \"-Wfunction-effects\"") __VA_ARGS__ \
        _Pragma("clang diagnostic pop")
#endif
#endif
#ifndef TONVARO_RT
#define TONVARO_RT
#define TONVARO_RT_TRUSTED(...) __VA_ARGS__
#endif
