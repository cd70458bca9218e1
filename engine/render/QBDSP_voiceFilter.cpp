#include <algorithm>
#include <cmath>

#include "engine/core/QBDSP.h"

namespace tonvaro {

// The voice filter: a two-integrator state-variable filter with one or two
// stages. The "Softclip" types raise their damping with the band-pass level,
// so resonance saturates softly instead of ringing on.

namespace {

enum class Tap { Low, Band, High, Peak, Notch };

constexpr uint32_t kCoefficientRefreshMask = 31;  // coefficients are refreshed every 32 samples
constexpr float kFollowerDecay = 0.989f;
constexpr float kFollowerGain = 0.00022f;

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
Dynamic followLevel(float& follower, float bandPass, float f, float d) {
    const float level = follower;
    follower = kFollowerDecay * follower + kFollowerGain * bandPass * bandPass;
    const float damping = std::min(d + level - d * level, 2.0f - f);
    return {f * (1.85f - 0.85f * damping * f), damping};
}

template <Tap tap, bool twoStages, bool softclip>
void runFilter(QBDSP& e, one_voice& voice, float q, float* buffer, uint32_t from, uint32_t count) {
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
        if (softclip) {
            const Dynamic one = followLevel(state.D1, first.bp, f, d);
            first.step(buffer[s], one.f, one.d);
            if (twoStages) {
                const Dynamic two = followLevel(state.D12, second.bp, f, d);
                second.step(first.output<tap>(), two.f, two.d);
            }
        } else {
            first.step(buffer[s], f, d);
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
}

// Types 1-16 in groups of four by output (low, band, high, peak): one stage,
// one stage Softclip, two stages, two stages Softclip.
template <Tap tap>
void runFilterOfGroup(int variant, QBDSP& e, one_voice& voice, float q, float* buffer, uint32_t from,
                      uint32_t count) {
    switch (variant) {
        case 0: runFilter<tap, false, false>(e, voice, q, buffer, from, count); break;
        case 1: runFilter<tap, false, true>(e, voice, q, buffer, from, count); break;
        case 2: runFilter<tap, true, false>(e, voice, q, buffer, from, count); break;
        default: runFilter<tap, true, true>(e, voice, q, buffer, from, count); break;
    }
}

}  // namespace

void QBDSP::applyVoiceFilter(float* buffer, uint32_t count) {
    const uint32_t type = currentPart->filterType;
    if (type == 0 || type > 17) return;  // "Off", and values beyond the table filter nothing
    one_voice& voice = *currentVoice;
    const auto from = uint32_t(std::max(voice.sampleStartOffset, 0));
    // The damping of a resonance between 0 and 1 lies in 0..2; outside it the
    // Softclip follower would lower the damping as the level rises.
    const float q = std::clamp(currentPart->Q_PRECOMPUTED, 0.0f, 2.0f);
    const float damping = std::isnan(q) ? 2.0f : q;
    if (type == 17) {
        runFilter<Tap::Notch, false, false>(*this, voice, damping, buffer, from, count);
        return;
    }
    const int variant = int(type - 1) % 4;
    switch ((type - 1) / 4) {
        case 0: runFilterOfGroup<Tap::Low>(variant, *this, voice, damping, buffer, from, count); break;
        case 1: runFilterOfGroup<Tap::Band>(variant, *this, voice, damping, buffer, from, count); break;
        case 2: runFilterOfGroup<Tap::High>(variant, *this, voice, damping, buffer, from, count); break;
        default: runFilterOfGroup<Tap::Peak>(variant, *this, voice, damping, buffer, from, count); break;
    }
}

}  // namespace tonvaro
