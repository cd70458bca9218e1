#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/QBDSP.h"
#include "engine/render/OscillatorWaves.h"

// The super-saw: seven rising ramps, the centre at its own weight, the six
// sides summed from the top halves of their phases at the side weight (both
// pre-scaled to unit range), through a high-pass that follows the pitch.
// One sample at a time, so that it can feed the voice filter in one loop.
namespace tonvaro::wave {

inline constexpr double kSuperPhaseCycle = 4294967296.0;  // 2^32: one period of a super-saw phase
inline constexpr int32_t kSideMean = 196608;              // 6 × 32768: the six side phases' mean top half

inline uint32_t superPhaseSpeed(double speed) {
    if (!(speed > 0)) return 0;
    return speed < kSuperPhaseCycle - 1 ? uint32_t(speed) : uint32_t(kSuperPhaseCycle - 1);
}

// The super-saw's seven speeds and its high-pass, which follows the pitch.
inline void refreshSuperSaw(const QBDSP& e, one_osc_state& osc, const one_osc_setup& setup, uint32_t s) {
    const double base = double(e.k1_SAMPLERATE_OVERSAMPLE) * 55.0 * kSuperPhaseCycle *
                        std::exp2((double(oscillatorTone(e, s)) - 33.0) / 12.0);
    osc.superSpeed[0] = superPhaseSpeed(base);
    for (int k = 1; k < 7; ++k) osc.superSpeed[k] = superPhaseSpeed(double(setup.superFreq[k]) * base);
    const float f = std::min(1.0f, float(osc.superSpeed[0] / kSuperPhaseCycle) * 4.8f * e.kSAMPLERATE_COEFF);
    osc.superF = f * (1.85f - 0.85f * e.kSuperD * f);
}

// The current oscillator's super-saw, sample by sample; finish() stores the
// high-pass state back.
class SuperSaw {
public:
    SuperSaw(QBDSP& e, one_osc_state& osc, const one_osc_setup& setup)
        : e_(e), osc_(osc), setup_(setup), centreWeight_(setup.superMix[0]), sideWeight_(setup.superMix[1]),
          damping_(e.kSuperD), bp_(osc.superBP), lp_(osc.superLP) {
        e.temp_superMix_center = centreWeight_;
        e.temp_superMix_side = sideWeight_;
    }

    float operator()(uint32_t s) {
        if ((osc_.skip & kSpeedRefreshMask) == 0) refreshSuperSaw(e_, osc_, setup_, s);
        ++osc_.skip;
        const int64_t centre = int64_t(osc_.superPos[0]) - 2147483648LL;
        int32_t side = -kSideMean;
        for (int k = 1; k < 7; ++k) side += int32_t(osc_.superPos[k] >> 16);
        for (int k = 0; k < 7; ++k) osc_.superPos[k] += osc_.superSpeed[k];
        const float x = float(centre) * centreWeight_ + sideWeight_ * float(side) * 65536.0f;
        const float hp = x - (damping_ * bp_ + lp_);
        bp_ += osc_.superF * hp;
        lp_ += osc_.superF * bp_;
        return hp;
    }

    void finish() {
        osc_.superBP = bp_;
        osc_.superLP = lp_;
    }

private:
    QBDSP& e_;
    one_osc_state& osc_;
    const one_osc_setup& setup_;
    const float centreWeight_, sideWeight_, damping_;
    float bp_, lp_;
};

}  // namespace tonvaro::wave
