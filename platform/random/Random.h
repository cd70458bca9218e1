#pragma once

#include <cstdint>

#include "platform/rt.h"

namespace tonvaro {

// A seedable pseudo-random source that is safe on the audio thread: no lock,
// no allocation, no system call. glibc's random() takes a lock, so the engine
// keeps one of these per user instead. The generator is PCG32 (XSH RR).
class Random {
public:
    explicit Random(uint64_t seed = 0x853c49e6748fea9bULL) { seed_(seed); }

    void seed(uint64_t value) { seed_(value); }

    // A uniformly distributed 32-bit value.
    TONVARO_RT uint32_t next32() {
        uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + increment_;
        auto xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
        auto rot = uint32_t(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }

    // A uniformly distributed value in 0 .. 2^31 - 1.
    TONVARO_RT int32_t random31() { return int32_t(next32() >> 1); }

    // A uniformly distributed value in 0 .. bound - 1 (0 for a bound of 0),
    // without modulo bias.
    TONVARO_RT uint32_t uniform(uint32_t bound) {
        if (bound == 0) return 0;
        uint64_t m = uint64_t(next32()) * bound;
        auto low = uint32_t(m);
        if (low < bound) {
            uint32_t threshold = (0u - bound) % bound;
            while (low < threshold) {
                m = uint64_t(next32()) * bound;
                low = uint32_t(m);
            }
        }
        return uint32_t(m >> 32);
    }

private:
    void seed_(uint64_t value) {
        state_ = 0;
        increment_ = (value << 1u) | 1u;
        next32();
        state_ += value;
        next32();
    }

    uint64_t state_ = 0;
    uint64_t increment_ = 1;
};

}  // namespace tonvaro
