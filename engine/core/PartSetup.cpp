#include "engine/core/PartSetup.h"

#include <algorithm>
#include <cmath>

namespace tonvaro {

namespace {

constexpr float kPhaseScale = 1.0f / 2147483648.0f;  // 2^-31
constexpr double kSuperSawOffsets[6] = {-0.09370107, -0.028445145, 0.028444976, 0.08700841, 0.14724472, 0.0};
// Super-saw pitches of the cross-modulation types: plain, Super7, Super12, Super24.
constexpr float kCrossModPitches[4] = {0, 7, 12, 24};

void superSawInit(one_osc_setup& osc, float mix) {
    osc.SSMix = mix;
    osc.SSDetune = 0;
    computeSuperSawDetune(osc);
    setSuperSawMix(osc, mix);
}

void kinds(one_part_param& p, uint32_t osc1, uint32_t osc2) {
    p.oscSetup[0].type = osc1;
    p.oscSetup[1].type = osc2;
}

}  // namespace

float precompute_Q(one_part_param& part) {
    // The resonance comes from outside (host, automation, files): outside
    // 0..1 the damping would fall as the level rises and run away.
    const float r = std::isfinite(part.filterQ) ? std::clamp(part.filterQ, 0.0f, 1.0f) : 0.0f;
    const uint32_t t = part.filterType;
    if (t == 3 || t == 7 || t == 11 || t == 15) {
        double k = 1.0 - 0.85 * double(r);
        part.Q_PRECOMPUTED = float(2.0 * k * k);
    } else {
        part.Q_PRECOMPUTED = 2.0f * (1.0f - r) * (1.0f - r);
    }
    float c = 1.0f;
    switch (t) {
        case 1: case 2: case 5: case 6: case 9: case 10: case 14: c = 1.0f - std::pow(0.65f * r, 3.0f); break;
        case 3: case 7: case 11: c = 1.0f - (0.92f * r) * (0.92f * r); break;
        case 4: case 8: case 12: c = 1.0f - std::sqrt(0.5f * r); break;
        case 13: c = 1.0f - std::pow(0.75f * r, 3.0f); break;
        case 15: c = 1.0f - std::pow(0.93f * r, 0.7f); break;
        case 16: c = 1.0f - std::sqrt(0.75f * r); break;
        default: c = 1.0f; break;
    }
    part.filterVolumeCorrector = c;
    return c;
}

void setNoiseFilter(one_part_param& part, float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    float lo = std::min(2.0f * x, 1.0f);
    float loF = lo * (lo * lo * 0.73f) * 0.4f;
    float loD = std::min(2.0f - loF, 1.5f);
    part.noiseLP_F = loF * (1.85f - 0.85f * loD * loF);
    part.noiseLP_D = loD;
    float hi = std::clamp(2.0f * x - 1.0f, 0.0f, 1.0f);
    float hiF = hi * (hi * hi * 0.83f);
    float hiD = std::min(2.0f - hiF, 1.5f);
    part.noiseHP_F = hiF * (1.85f - 0.85f * hiD * hiF);
    part.noiseHP_D = hiD;
}

void computeSuperSawDetune(one_osc_setup& osc) {
    const double d = osc.SSDetune;
    float a;
    if (d <= 0.6) {
        a = 0.2f * osc.SSDetune;
    } else if (d <= 0.92) {
        a = 0.88f * osc.SSDetune - 0.41f;
    } else {
        a = 7.8f * osc.SSDetune - 6.8f;
    }
    osc.superFreq[0] = 1.0f;
    for (int k = 1; k <= 6; ++k) osc.superFreq[k] = float(std::exp2(double(a) * kSuperSawOffsets[k - 1]));
}

void setSuperSawMix(one_osc_setup& osc, float x) {
    float centre = 0.99785f - 0.55366f * x;
    float side = -0.73764f * x * x + 1.2841f * x + 0.044372f;
    osc.superMix[0] = centre * kPhaseScale;
    for (int k = 1; k <= 6; ++k) osc.superMix[k] = side * kPhaseScale;
}

float envelopeStageSeconds(float v) {
    if (v < 0.5f) return 4.0f * v * v;
    return 1.0f + 14.0f * std::pow(2.0f * (v - 0.5f), 1.6f);
}

float levelLaw(float v) { return (std::pow(1000.0f, v) - 1.0f) * 0.002002f; }

void setupOscillatorsForType(one_part_param& p) {
    if (p.partType > 255 || p.partType < 0) return;
    p.PW = 0;
    for (auto& osc : p.oscSetup) {
        osc.pitch = 0;
        osc.tune = 0;
        osc.gain = 1;
    }
    const int t = p.partType;
    if (t > 82) return;
    one_osc_setup& o1 = p.oscSetup[0];
    one_osc_setup& o2 = p.oscSetup[1];
    switch (t) {
        case 0: kinds(p, 1, 1); o1.gain = o2.gain = 0.5f; break;
        case 1: kinds(p, 2, 2); o1.gain = o2.gain = 0.5f; break;
        case 2: kinds(p, 4, 4); o1.gain = o2.gain = 0.5f; break;
        case 3: kinds(p, 3, 3); o2.gain = 0; break;
        case 4: kinds(p, 5, 0); superSawInit(o1, 0.0f); o1.gain = 1; o2.gain = 0; break;
        case 5: case 7: case 12: case 28: case 69: kinds(p, 1, 1); break;
        case 24: kinds(p, 1, 3); break;
        case 30: kinds(p, 4, 1); break;
        case 8: case 13: case 31: case 70: kinds(p, 2, 2); break;
        case 25: kinds(p, 2, 3); break;
        case 29: kinds(p, 2, 1); break;
        case 32: kinds(p, 4, 2); break;
        case 6: case 10: case 15: case 27: case 72: kinds(p, 3, 3); break;
        case 9: case 14: case 33: case 71: kinds(p, 4, 4); break;
        case 26: kinds(p, 4, 3); break;
        case 11: case 16: kinds(p, 5, 5); superSawInit(o1, 0.9f); superSawInit(o2, 0.9f); break;
        case 17: kinds(p, 1, 1); o1.gain = 0; break;
        case 18: kinds(p, 2, 1); o1.gain = 0; break;
        case 19: kinds(p, 1, 2); o1.gain = 0; break;
        case 20: kinds(p, 2, 2); o1.gain = 0; break;
        case 21: kinds(p, 3, 2); o1.gain = 0; break;
        case 22: kinds(p, 4, 4); o2.gain = 0; break;
        case 23: kinds(p, 3, 3); o1.gain = 0; break;
        case 34: case 35: kinds(p, 1, 1); o2.gain = t == 34 ? 0.0f : 1.0f; break;
        case 36: case 37: kinds(p, 2, 1); o2.gain = t == 36 ? 0.0f : 1.0f; break;
        case 38: kinds(p, 3, 1); o2.gain = 0; break;
        case 39: case 40: kinds(p, 1, 3); o2.gain = t == 39 ? 0.0f : 1.0f; break;
        case 41: case 42: kinds(p, 2, 3); o2.gain = t == 41 ? 0.0f : 1.0f; break;
        case 43: case 44: kinds(p, 1, 4); o2.gain = t == 43 ? 0.0f : 1.0f; break;
        case 45: case 46: kinds(p, 2, 4); o2.gain = t == 45 ? 0.0f : 1.0f; break;
        case 47: case 48: kinds(p, 3, 4); o2.gain = t == 47 ? 0.0f : 1.0f; break;
        case 73: kinds(p, 1, 6); o2.gain = 0; break;
        case 77: kinds(p, 1, 7); o2.gain = 0; break;
        case 74: kinds(p, 2, 6); o2.gain = 0; break;
        case 78: kinds(p, 2, 7); o2.gain = 0; break;
        case 75: kinds(p, 4, 6); o2.gain = 0; break;
        case 79: kinds(p, 4, 7); o2.gain = 0; break;
        case 76: kinds(p, 3, 6); o2.gain = 0; break;
        case 80: kinds(p, 3, 7); o2.gain = 0; break;
        case 81: kinds(p, 0, 8); o1.gain = 0; break;
        case 82: kinds(p, 0, 9); o1.gain = 0; break;
        default:
            if (t >= 49 && t <= 68) {
                // Cross-modulation over a super-saw: SAW (49-56), SQU (57-64) or SINE (65-68) carrier.
                kinds(p, t <= 56 ? 1 : t <= 64 ? 2 : 3, 5);
                superSawInit(o2, 0.8f);
                if (t <= 64) {
                    int pair = ((t - 49) % 8) / 2;
                    o2.pitch = kCrossModPitches[pair];
                    o2.gain = (t % 2 == 1) ? 0.0f : 1.0f;
                } else {
                    o2.pitch = kCrossModPitches[t - 65];
                    o2.gain = 0;
                }
            }
            break;
    }
}

}  // namespace tonvaro
