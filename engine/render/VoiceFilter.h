#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/QBDSP.h"

// The voice filter: a two-integrator state-variable filter with one or two
// stages. The "Softclip" types raise their damping with the band-pass level,
// so resonance saturates softly instead of ringing on.
//
// The filter takes its input per sample from a source, so that a source with
// its own serial recurrence can run in the same loop as the filter's: the
// two chains then overlap instead of following one another.
namespace tonvaro::voicefilter {

enum class Tap { Low, Band, High, Peak, Notch };

inline constexpr uint32_t kCoefficientRefreshMask = 31;  // coefficients are refreshed every 32 samples
inline constexpr float kFollowerDecay = 0.989f;
inline constexpr float kFollowerGain = 0.00022f;

// One stage's signal state.
struct Stage {
    float bp, lp, n, hp;

    void step(float x, float f, float d) {
        n = x - d * bp;
        hp = n - lp;
        bp += f * hp;
        lp += f * bp;
    }

    template <Tap tap>
    float output() const {
        switch (tap) {
            case Tap::Low: return lp;
            case Tap::Band: return bp;
            case Tap::High: return hp;
            case Tap::Peak: return lp - hp;
            case Tap::Notch: return n;
        }
        return lp;
    }
};

// The damping and frequency that a loudness follower makes of the stored
// coefficients: the louder the band-pass, the closer the damping is to 2 - F.
struct Dynamic {
    float f, d;
};
inline Dynamic followLevel(float& follower, float bandPass, float f, float d) {
    const float level = follower;
    follower = kFollowerDecay * follower + kFollowerGain * bandPass * bandPass;
    const float damping = std::min(d + level - d * level, 2.0f - f);
    return {f * (1.85f - 0.85f * damping * f), damping};
}

// buffer[s] = the filter of input(s), for s = from .. count - 1. The input
// is taken and given back by value: a source's running state then stays in
// registers, where a store to the buffer could otherwise alias it.
template <Tap tap, bool twoStages, bool softclip, typename Input>
Input run(QBDSP& e, one_voice& voice, float q, Input input, float* buffer, uint32_t from, uint32_t count) {
    one_filter_state& state = voice.filter;
    Stage first{state.BP, state.LP, state.N, state.HP};
    Stage second{state.BP2, state.LP2, state.N2, state.HP2};
    float f = state.F, d = state.D;
    for (uint32_t s = from; s < count; ++s) {
        if ((voice.fskip & kCoefficientRefreshMask) == 0) {
            const float fr = e.envelopeAt(e.filterEnv, s);
            if (softclip) {
                f = fr;
                d = q - 0.03f;
            } else {
                d = std::min(q + 0.01f, 2.0f - fr);
                f = fr * (1.85f - 0.85f * d * fr);
            }
        }
        ++voice.fskip;
        const float x = input(s);
        if (softclip) {
            const Dynamic one = followLevel(state.D1, first.bp, f, d);
            first.step(x, one.f, one.d);
            if (twoStages) {
                const Dynamic two = followLevel(state.D12, second.bp, f, d);
                second.step(first.output<tap>(), two.f, two.d);
            }
        } else {
            first.step(x, f, d);
            if (twoStages) second.step(first.output<tap>(), f, d);
        }
        buffer[s] = twoStages ? second.output<tap>() : first.output<tap>();
    }
    state.F = f;
    state.D = d;
    state.BP = first.bp;
    state.LP = first.lp;
    state.N = first.n;
    state.HP = first.hp;
    state.BP2 = second.bp;
    state.LP2 = second.lp;
    state.N2 = second.n;
    state.HP2 = second.hp;
    return input;
}

// Types 1-16 in groups of four by output (low, band, high, peak): one stage,
// one stage Softclip, two stages, two stages Softclip.
template <Tap tap, typename Input>
Input runOfGroup(int variant, QBDSP& e, one_voice& voice, float q, Input input, float* buffer, uint32_t from,
                 uint32_t count) {
    switch (variant) {
        case 0: return run<tap, false, false>(e, voice, q, input, buffer, from, count);
        case 1: return run<tap, false, true>(e, voice, q, input, buffer, from, count);
        case 2: return run<tap, true, false>(e, voice, q, input, buffer, from, count);
        default: return run<tap, true, true>(e, voice, q, input, buffer, from, count);
    }
}

// Whether the current part's filter type filters at all: "Off", and values
// beyond the table, filter nothing.
inline bool filters(const QBDSP& e) {
    const uint32_t type = e.currentPart->filterType;
    return type != 0 && type <= 17;
}

// buffer[s] = the current part's filter of input(s) on the current voice,
// from the voice's first sample; the caller has checked filters(). Gives
// back the input as it is after the last sample.
template <typename Input>
Input apply(QBDSP& e, Input input, float* buffer, uint32_t count) {
    const uint32_t type = e.currentPart->filterType;
    one_voice& voice = *e.currentVoice;
    const auto from = uint32_t(std::max(voice.sampleStartOffset, 0));
    // The damping of a resonance between 0 and 1 lies in 0..2; outside it the
    // Softclip follower would lower the damping as the level rises.
    const float q = std::clamp(e.currentPart->Q_PRECOMPUTED, 0.0f, 2.0f);
    const float damping = std::isnan(q) ? 2.0f : q;
    if (type == 17) return run<Tap::Notch, false, false>(e, voice, damping, input, buffer, from, count);
    const int variant = int(type - 1) % 4;
    switch ((type - 1) / 4) {
        case 0: return runOfGroup<Tap::Low>(variant, e, voice, damping, input, buffer, from, count);
        case 1: return runOfGroup<Tap::Band>(variant, e, voice, damping, input, buffer, from, count);
        case 2: return runOfGroup<Tap::High>(variant, e, voice, damping, input, buffer, from, count);
        default: return runOfGroup<Tap::Peak>(variant, e, voice, damping, input, buffer, from, count);
    }
}

}  // namespace tonvaro::voicefilter
