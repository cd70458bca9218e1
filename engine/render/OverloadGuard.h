#pragma once

#include "platform/rt.h"
#include "engine/core/Stereo32.h"

namespace tonvaro {

// The last defence of the main output against a runaway mix: a stretch whose
// metered peak is far beyond full scale (or not a number) is dropped, a
// moderate overload is clamped. The meter reads the peak before the guard,
// so a reader of the meter can tell whether the guard acted.
namespace overloadguard {

inline constexpr float kSilenceAbove = 10.0f;
inline constexpr float kClampAbove = 1.7f;

TONVARO_RT inline bool silences(Stereo32 peak) {
    return !(peak.left <= kSilenceAbove) || !(peak.right <= kSilenceAbove);
}

TONVARO_RT inline bool acts(Stereo32 peak) {
    return silences(peak) || peak.left > kClampAbove || peak.right > kClampAbove;
}

}  // namespace overloadguard
}  // namespace tonvaro
