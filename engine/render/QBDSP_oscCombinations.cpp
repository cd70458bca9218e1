#include <algorithm>
#include <cmath>

#include "engine/core/QBDSP.h"
#include "engine/render/OscillatorWaves.h"

namespace tonvaro {

// The synthesizer types whose two oscillators interact: hard sync,
// cross-modulation (oscillator 2 moves oscillator 1's phase), ring
// modulation and the saturating "Gain" mix.

namespace {

using namespace wave;

constexpr float kSyncScale = 100000.0f;  // syncbuf: the fraction of a sample since the wrap, × 100000
constexpr float kXfmGlideRate = 0.25f;
constexpr float kXfmDepthScale = 671088640.0f;  // 10 periods per unit of modulator signal
constexpr int kXfmDelay = 11;                   // samples a jumping modulator is delayed by
constexpr float kGainDrive = 1.88f;

void silence(float* buffer, uint32_t from, uint32_t count) {
    if (from < count) std::fill(buffer + from, buffer + count, 0.0f);
}

// A phase offset from a depth times a signal, wrapped into the 26-bit phase.
uint32_t phaseOffset(float offset) {
    constexpr float kLimit = 1099511627776.0f;  // 2^40: far beyond any depth, within int64
    if (!(std::abs(offset) < kLimit)) return 0;
    return uint32_t(int64_t(offset)) & kPhaseMask;
}

// The slave of a hard sync: its waveform, restarted at each wrap of the
// master at the same fraction of a sample.
template <typename Read>
void renderSynced(const QBDSP& e, one_osc_state& osc, float* buffer, uint32_t from, uint32_t count, bool integrates,
                  Read read) {
    for (uint32_t s = from; s < count; ++s) {
        beginSample(e, osc, s);
        buffer[s] = read(sawWave(osc.wavetable));
        const float sync = e.syncbuf[s];
        if (sync == 0) {
            advancePhase(osc);
        } else {
            osc.pos = uint32_t(sync * 0.00001f * float(osc.speed)) & kPhaseMask;
            osc.periodCompleted = true;
            if (integrates) osc.integrator = 0;
        }
    }
}

// The carrier of cross-modulation: `read` gives its sample at a phase. A saw
// or square modulator jumps once a period; it is heard 11 samples late and
// the carrier dips while its band-passed signal is large, which hides the
// aliasing of the jump.
template <typename Read>
void renderCarrier(QBDSP& e, one_osc_state& osc, float* buffer, uint32_t from, uint32_t count, const float* depth,
                   bool jumpingModulator, Read read) {
    one_voice& voice = *e.currentVoice;
    one_filter_state& jump = voice.fXFM_BP;
    for (uint32_t s = from; s < count; ++s) {
        beginSample(e, osc, s);
        const float modulator = e.osc2buf[s];
        float signal = modulator;
        float gain = 1.0f;
        if (jumpingModulator) {
            signal = voice.xfm_delay[0];
            std::copy(voice.xfm_delay + 1, voice.xfm_delay + kXfmDelay, voice.xfm_delay);
            voice.xfm_delay[kXfmDelay - 1] = modulator;
            jump.HP = modulator - jump.D * jump.BP - jump.LP;
            jump.BP += jump.F * jump.HP;
            jump.LP += jump.F * jump.BP;
            gain = unitClamp(1.0f - 20.0f * jump.BP * jump.BP);
        }
        const uint32_t phase = osc.pos + phaseOffset(depth[s] * signal);
        buffer[s] = read(sawWave(osc.wavetable), phase) * gain;
        advancePhase(osc);
    }
}

}  // namespace

void QBDSP::renderSyncPass(uint32_t count) {
    one_osc_state& master = *currentOsc1;
    tempOsc = master;
    const int previous = currentOscIdx;
    selectOscillator(0);
    for (uint32_t s = firstSample(*this); s < count; ++s) {
        if ((master.skip & kSpeedRefreshMask) == 0) master.speed = phaseSpeed(kFRQ, oscillatorTone(*this, s));
        ++master.skip;
        const uint32_t next = master.pos + master.speed;
        master.pos = next & kPhaseMask;
        // A wrap landing exactly on phase 0 leaves 0: no restart.
        syncbuf[s] = (next & kPeriod) != 0 ? kSyncScale * float(master.pos) / float(master.speed) : 0.0f;
    }
    // Oscillator 1 renders from where it was. A super-saw keeps its own
    // phases elsewhere, so only its counter and tone go back.
    if (currentOscSetup1->type == kSuperSaw) {
        master.skip = tempOsc.skip;
        master.tone_current = tempOsc.tone_current;
    } else {
        master = tempOsc;
    }
    selectOscillator(previous);
}

void QBDSP::renderSyncedOscillator(float* buffer, uint32_t count) {
    const uint32_t from = firstSample(*this);
    one_osc_state& osc = *currentOsc;
    // The pulse of a synced square has a fixed width, from the target without glide.
    const uint32_t secondSaw = kHalfPeriod + (uint32_t(unitClamp(currentPart->PW) * 0.96f * float(kPeriod)) >> 1);
    switch (currentOscSetup->type) {
        case kSaw:
            renderSynced(*this, osc, buffer, from, count, false, [&](const float* w) { return saw(w, osc.pos); });
            break;
        case kSquare:
            renderSynced(*this, osc, buffer, from, count, false,
                         [&](const float* w) { return square(w, osc.pos, secondSaw); });
            break;
        case kSine:
            renderSynced(*this, osc, buffer, from, count, false, [&](const float*) { return sine(osc.pos); });
            break;
        case kTriangle:
            renderSynced(*this, osc, buffer, from, count, true,
                         [&](const float* w) { return integrateTriangle(osc, triangleSlope(w, osc.pos)); });
            break;
        case kSuperSaw: renderOscillator(buffer, count); break;  // not synced
        default: silence(buffer, from, count); break;
    }
}

void QBDSP::renderXfmEnvelope(int part, uint32_t count) {
    if (xfmEnvRendered[part]) return;
    one_part_param& record = *currentPart;
    float* points = xfmEnv[part];
    renderEditPoints(points, record.xfm_current, record.XFM, kXfmGlideRate);
    for (uint32_t p = 0; p <= iEU; ++p) {
        const float depth = unitClamp(0.5f * points[p]);
        points[p] = depth * depth * kXfmDepthScale;
    }
    float* depths = xfmEnvHiRes[part];
    forEachEnvelopeSample(points, 0, count, [depths](uint32_t s, float depth) { depths[s] = depth; });
    xfmEnvRendered[part] = true;
}

void QBDSP::renderXfmOscillator(float* buffer, uint32_t count) {
    const uint32_t from = firstSample(*this);
    one_osc_state& osc = *currentOsc;
    const float* depth = xfmEnvHiRes[currentVoice->part & 15];
    const uint32_t modulatorKind = currentOscSetup2->type;
    const bool jumps = modulatorKind == kSaw || modulatorKind == kSquare;
    switch (currentOscSetup->type) {
        case kSaw:
            renderCarrier(*this, osc, buffer, from, count, depth, jumps,
                          [](const float* w, uint32_t phase) { return saw(w, phase); });
            break;
        case kSquare:
            renderCarrier(*this, osc, buffer, from, count, depth, jumps,
                          [](const float* w, uint32_t phase) { return square(w, phase, kHalfPeriod); });
            break;
        case kSine:
            renderCarrier(*this, osc, buffer, from, count, depth, jumps,
                          [](const float*, uint32_t phase) { return sine(phase); });
            break;
        case kTriangle:
            renderCarrier(*this, osc, buffer, from, count, depth, jumps, [&](const float* w, uint32_t phase) {
                return integrateTriangle(osc, triangleSlope(w, phase));
            });
            break;
        case kSuperSaw: renderOscillator(buffer, count); break;  // not modulated
        default: silence(buffer, from, count); break;
    }
}

void QBDSP::mixRing(uint32_t count) {
    // Equal gains give the pure product; unequal gains blend in the sum.
    const float g1 = currentOscSetup1->gain, g2 = currentOscSetup2->gain;
    for (uint32_t s = firstSample(*this); s < count; ++s) {
        const float a = g1 * osc1buf[s], b = g2 * osc2buf[s];
        voicemix[s] = a * b + (g2 - g1) * (a + b);
    }
}

void QBDSP::mixGain(uint32_t count) {
    // The gains drive a cubic soft clipper (its output inverted against the sum).
    const float g1 = currentOscSetup1->gain, g2 = currentOscSetup2->gain;
    for (uint32_t s = firstSample(*this); s < count; ++s) {
        const float e = std::clamp(-kGainDrive * (g1 * osc1buf[s] + g2 * osc2buf[s]), -1.0f, 1.0f);
        voicemix[s] = kGainDrive * (e - e * e * e / 3.0f);
    }
}

}  // namespace tonvaro
