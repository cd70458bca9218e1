#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/PartTypes.h"
#include "engine/core/QBDSP.h"
#include "engine/core/VoiceStages.h"
#include "engine/render/GlideRate.h"
#include "engine/render/OscillatorWaves.h"
#include "engine/render/QBMOD.h"
#include "engine/render/ShortLoopDcBatch.h"
#include "engine/render/VectorClones.h"
#include "engine/render/VoiceFilter.h"

namespace tonvaro {

// The voice renderer: per stretch, a voice's control signals on the envelope
// grid (pitch with glide and portamento, the ADSR envelope, the filter
// cutoff, the amplitude gate), then its sources, filter and amplitude,
// added to its part's oversampled mix.

namespace {

constexpr float kToneNotSet = -100.0f;
constexpr float kPitchGlideRate = 0.3f;
constexpr float kCutoffGlideRate = 0.2f;
constexpr float kAmpEnvelopeGain = 1.2f;

// What renders a part type.
enum class VoiceSource {
    None,             // 83-255: nothing
    PulseWidth,       // 0-2: oscillator pairs with a per-sample phase offset
    Plain,            // 4, 7-16, 69-82: both oscillators summed
    Gain,             // 5, 6: both oscillators driven into a soft clipper
    Sync,             // 17-23: oscillator 2 hard-synced to oscillator 1
    Ring,             // 24-33: ring modulation
    CrossModulation,  // 3, 34-68: oscillator 2 phase-modulates oscillator 1
    Wavetable,        // the part's wavetable
    Sample,           // factory-bank samples and instruments, the part's own sample
};

VoiceSource sourceOf(int32_t type) {
    if (type < 0) return VoiceSource::None;
    if (type <= 2) return VoiceSource::PulseWidth;
    if (type == 3) return VoiceSource::CrossModulation;
    if (type == 4) return VoiceSource::Plain;
    if (type <= 6) return VoiceSource::Gain;
    if (type <= 16) return VoiceSource::Plain;
    if (type <= 23) return VoiceSource::Sync;
    if (type <= 33) return VoiceSource::Ring;
    if (type <= 68) return VoiceSource::CrossModulation;
    if (type <= 82) return VoiceSource::Plain;
    if (type <= 255) return VoiceSource::None;
    return type == kWavetablePartType ? VoiceSource::Wavetable : VoiceSource::Sample;
}

// The pitch modulation range of the oscillator-edit curve on oscillator 2,
// in semitones; 0 where the edit does not bend it.
float oscEditPitchRange(int32_t type) {
    if ((type >= 5 && type <= 11) || (type >= 24 && type <= 33)) return 24;
    if (type >= 12 && type <= 23) return 48;
    return 0;
}

// A fast exponential: the float whose bit pattern is the integer nearest to
// 2^23 × (126.94269504 + 1.442695 × x). E(0) = 0.97134751.
float fastExp(float x) {
    const float log2Scaled = 1.442695f * x;
    const double bits = (126.94269504 + double(log2Scaled)) * 8388608.0;
    return std::bit_cast<float>(int32_t(std::lround(bits)));
}

// How far a stage has come, time × speed, at most 1. A zero stage time has
// an infinite speed: the stage is complete at once, but one that has only
// just begun (time 0) has not moved, whatever its speed.
float stageProgress(float time, float speed) {
    if (!(time > 0)) return 0;
    const float progress = time * speed;
    return progress < 1 ? progress : 1;
}

// Whether a stage of `duration` seconds is over; an undefined duration ends it.
bool stageOver(float time, float duration) { return !(time < duration); }

void applyRelease(one_adsr_state& env, const one_part_param& part) {
    const float d = stageProgress(env.time, part.releaseSpeed);
    env.value = env.peak * (std::exp(-4.7f * d) - 0.009078349f) * 1.0091615f;
    if (stageOver(env.time, part.releaseMax)) {
        env.value = 0;
        env.ADSR = kAdsrIdle;
    }
}

void startRelease(one_adsr_state& env, const one_part_param& part) {
    env.time = 0;
    env.peak = env.value;
    env.ADSR = kAdsrRelease;
    applyRelease(env, part);
}

// One grid point of the ADSR envelope in its current stage.
void advanceAdsr(one_adsr_state& env, const one_part_param& part) {
    switch (env.ADSR) {
        case kAdsrAttack: {
            // Reaches 1 exactly when the stage is complete.
            const float d = stageProgress(env.time, part.attackSpeed);
            env.value = (1.0f - std::exp(-1.2f * d)) * 1.4310127f;
            if (stageOver(env.time, part.attackMax)) {
                env.ADSR = kAdsrDecay;
                env.peak = env.value - part.sustain;
                env.time = 0;
            }
            break;
        }
        case kAdsrDecay: {
            const float d = stageProgress(env.time, part.decaySpeed);
            env.value = env.peak * (fastExp(-4.8f * d) - 0.00795124f) * 1.008015f + part.sustain;
            break;
        }
        case kAdsrRelease: applyRelease(env, part); break;
        case kAdsrReleaseRequested: startRelease(env, part); break;
        default: break;  // idle and hold: the value stays
    }
}

// The gate's fade: each point adds 10 × EU_NORM (with the point's time), so
// the gate closes after the same number of points at any rate.
void advanceFade(one_adsr_state& gate, float fadeStep) {
    gate.time += fadeStep;
    gate.value = gate.peak * (1.0f - std::min(gate.time, 1.0f));
    if (!(gate.value > 0)) {
        gate.value = 0;
        gate.peak = 0;
        gate.time = 10000;
        gate.ADSR = kGateClosed;
    }
}

// One grid point of the amplitude gate in its current stage.
void advanceGate(one_adsr_state& gate, float fadeStep) {
    switch (gate.ADSR) {
        case kGateOpen:
            // An attack boost ("Punch", peak > 0) decaying to 1 within 1/16 s.
            gate.value =
                1.0f + gate.peak * (fastExp(-4.8f * std::min(16.0f * gate.time, 1.0f)) - 0.00795124f) * 1.008015f;
            break;
        case kGateFadeRequested:
            gate.peak = gate.value;
            gate.ADSR = kGateFading;
            gate.time = 0;
            advanceFade(gate, fadeStep);
            break;
        case kGateFading: advanceFade(gate, fadeStep); break;
        default: break;
    }
}

// The filter's frequency coefficient for a cutoff value.
float filterCoefficient(float sampleRateCoeff, float cutoff) {
    const float f = sampleRateCoeff * cutoff * (cutoff * cutoff * 0.73f);
    if (!(f > 0.001f)) return 0.001f;
    return f < 1.0f ? f : 1.0f;
}

// Whether every sample is a finite number. A float is infinite or not a
// number when its exponent bits are all ones; adding one to the exponent
// then carries into the top bit. Integer operations only, so the loop
// vectorises and needs no chain of float additions.
bool allFinite(const float* samples, uint32_t count) {
    constexpr uint32_t kExponent = 0x7F800000u, kExponentOne = 0x00800000u;
    uint32_t carries = 0;
    for (uint32_t s = 0; s < count; ++s) carries |= (std::bit_cast<uint32_t>(samples[s]) & kExponent) + kExponentOne;
    return (carries & 0x80000000u) == 0;
}

// The signal through its amplitude points from `from` on, then into the
// part's row at the voice's volume: silence instead when the amplified
// signal is not all finite (false then).
TONVARO_VECTOR_CLONES bool amplifyAndMix(const QBDSP& e, float* buffer, const float* ampPoints, uint32_t from,
                                         uint32_t count, float* mix, float volume) {
    e.forEachEnvelopeSample(ampPoints, from, count, [buffer](uint32_t s, float gain) { buffer[s] *= gain; });
    const bool finite = allFinite(buffer + from, count - from);
    if (!finite) std::fill(buffer, buffer + count, 0.0f);
    for (uint32_t s = 0; s < count; ++s) mix[s] += buffer[s] * volume;
    return finite;
}

void endVoice(one_voice& voice) {
    voice.on = false;
    voice.armed = false;
}

// The voice's start and its scheduled end in this stretch, placed on grid
// points: never before point 1, and the end never before the start.
void alignToGrid(const QBDSP& e, one_voice& voice, uint32_t frames) {
    const auto gridPoint = [&e](int32_t offset) {
        const auto point = int32_t(e.EU_NORM * 2.0f * float(offset)) + 1;
        return std::min(point, int32_t(e.iEU));
    };
    if (voice.sampleStartOffset > 0) {
        // Started in an earlier stretch: it owns the whole of this one.
        voice.sampleStartOffset = 0;
        voice.envelopeOffsetON = 1;
    } else if (voice.sampleStartOffset < 0) {
        voice.envelopeOffsetON = gridPoint(voice.noteStartOffset);
        voice.sampleStartOffset = int32_t(float(voice.envelopeOffsetON) / e.EU_NORM);
        voice.noteStartOffset = 0;
    }
    voice.envelopeOffsetON = std::clamp(voice.envelopeOffsetON, 1, int32_t(e.iEU));
    voice.envelopeOffsetOFF = -1;
    if (voice.noteEndOffset < 0) return;
    if (voice.noteEndOffset < int32_t(frames)) {
        voice.envelopeOffsetOFF = std::max(gridPoint(voice.noteEndOffset), voice.envelopeOffsetON);
        voice.noteEndOffset = -1;
    } else {
        voice.noteEndOffset -= int32_t(frames);
    }
}

// One of the engine's marked mixes of the two oscillator buffers.
using OscillatorMix = TONVARO_RT void (QBDSP::*)(uint32_t);

// The voice's sources into voicemix, by what renders its part type.
void renderSources(QBDSP& e, VoiceSource source, int part, uint32_t count) {
    const auto bothThen = [&](OscillatorMix mix) {
        e.selectOscillator(0);
        e.renderOscillator(e.osc1buf, count);
        e.selectOscillator(1);
        e.renderOscillator(e.osc2buf, count);
        (e.*mix)(count);
    };
    switch (source) {
        case VoiceSource::PulseWidth:
            // "SAW" and "TRI" pair a plain oscillator 1 with a shifted
            // oscillator 2; "PULSE" shifts the second saw of both.
            e.selectOscillator(0);
            if (e.currentPart->partType == 1) {
                e.renderOscillatorWithPhaseOffset(e.osc1buf, count);
            } else {
                e.renderOscillator(e.osc1buf, count);
            }
            e.selectOscillator(1);
            e.renderOscillatorWithPhaseOffset(e.osc2buf, count);
            e.mixOscillators(count);
            break;
        case VoiceSource::Plain: bothThen(&QBDSP::mixOscillators); break;
        case VoiceSource::Gain: bothThen(&QBDSP::mixGain); break;
        case VoiceSource::Ring: bothThen(&QBDSP::mixRing); break;
        case VoiceSource::Sync:
            e.selectOscillator(0);
            e.renderSyncPass(count);
            e.renderOscillator(e.osc1buf, count);
            e.selectOscillator(1);
            e.renderSyncedOscillator(e.osc2buf, count);
            e.mixOscillators(count);
            break;
        case VoiceSource::CrossModulation:
            // The modulator first, then the carrier.
            e.selectOscillator(1);
            e.renderOscillator(e.osc2buf, count);
            e.renderXfmEnvelope(part, count);
            e.selectOscillator(0);
            e.renderXfmOscillator(e.osc1buf, count);
            e.mixOscillators(count);
            break;
        case VoiceSource::Wavetable:
            e.renderWavetablePositionEnvelope(part, count);
            e.renderWavetableOscillator(e.voicemix, count);
            break;
        case VoiceSource::Sample: e.renderSamplePlayer(e.voicemix, count); break;
        case VoiceSource::None: break;
    }
}

}  // namespace

void QBDSP::selectOscillator(int index) {
    currentOscIdx = index;
    currentOsc = index == 0 ? currentOsc1 : currentOsc2;
    currentOscSetup = index == 0 ? currentOscSetup1 : currentOscSetup2;
}

float QBDSP::glideStep(float& current, float target, float rate, float points) const {
    // An undefined target holds the value; an undefined value takes the target.
    if (!std::isfinite(target)) {
        if (!std::isfinite(current)) current = 0;
        return 0;
    }
    const float delta = target - current;
    if (!std::isfinite(delta)) {
        current = target;
        return 0;
    }
    const float limit = float(EU_buffersize) / 384.0f * std::max(std::abs(rate * delta), 0.005f);
    return std::clamp(delta, -limit, limit) / points;
}

void QBDSP::renderEditPoints(float* points, float& current, float target, float rate) {
    points[0] = current;
    const float step = glideStep(current, target, glideRate(*currentPart, rate), kEU);
    for (uint32_t p = 1; p <= iEU; ++p) {
        current += step;
        points[p] = current;
    }
    currentPart->modulator->addOscEditModulation(points, 1.0f);
}

void QBDSP::renderPitch() {
    one_voice& voice = *currentVoice;
    const one_part_param& part = *currentPart;
    const auto first = uint32_t(voice.envelopeOffsetON);
    const float base = part.pitch + float(voice.note & 127);
    const float rate = glideRate(part, kPitchGlideRate);
    const float points = kEU - float(first) + 1.0f;
    for (int row = 0; row < 2; ++row) {
        one_osc_state& osc = voice.osc[row];
        const one_osc_setup& setup = part.oscSetup[row];
        const float target = base + setup.pitch + setup.tune;
        if (osc.tone_current == kToneNotSet) osc.tone_current = target;
        const float step = glideStep(osc.tone_current, target, rate, points);
        pitchEnv[row][first - 1] = osc.tone_current;
        for (uint32_t p = first; p <= iEU; ++p) {
            osc.tone_current += step;
            pitchEnv[row][p] = osc.tone_current;
        }
    }
    part.modulator->addPitchModulation();
    if (const float range = oscEditPitchRange(part.partType); range > 0)
        part.modulator->addOscEditModulation(pitchEnv[1], range);
    renderPorta();
}

void QBDSP::renderPcmPitch() {
    one_voice& voice = *currentVoice;
    const one_part_param& part = *currentPart;
    const auto first = uint32_t(voice.envelopeOffsetON);
    const float target = voice.pcm.pitch + (part.repitch != 0 ? 0.0f : part.pitch);
    float& tone = voice.pcm.tone_current;
    if (tone == kToneNotSet) tone = target;
    const float step = glideStep(tone, target, glideRate(part, kPitchGlideRate), kEU - float(first) + 1.0f);
    pitchEnv[0][first - 1] = tone;
    for (uint32_t p = first; p <= iEU; ++p) {
        tone += step;
        pitchEnv[0][p] = tone;
    }
    part.modulator->addPitchModulation();
    renderPorta();
}

void QBDSP::renderPorta() {
    one_voice& voice = *currentVoice;
    const auto first = uint32_t(voice.envelopeOffsetON);
    pitchEnv[0][first - 1] += voice.notePortamento;
    pitchEnv[1][first - 1] += voice.notePortamento;
    for (uint32_t p = first; p <= iEU; ++p) {
        float offset = voice.notePortamento + voice.portamentoSpeed * EU_STEP;
        voice.notePortamento = offset;
        // Reached or crossed the note (or no glide at all).
        if (voice.portamentoSpeed * offset >= 0) {
            voice.notePortamento = voice.portamentoSpeed = 0;
            offset = 0;
        }
        pitchEnv[0][p] += offset;
        pitchEnv[1][p] += offset;
    }
}

void QBDSP::renderEnv() {
    one_voice& voice = *currentVoice;
    const one_part_param& part = *currentPart;
    one_adsr_state& env = voice.adsrEnv;
    const auto first = uint32_t(voice.envelopeOffsetON);
    adsrEnv[first - 1] = env.value;
    // An envelope that has run out holds; without an amplitude envelope a
    // release lasts one stretch and then holds.
    if (env.ADSR == kAdsrIdle) env.ADSR = kAdsrHold;
    if (env.ADSR == kAdsrRelease && part.ampEG == 0) env.ADSR = kAdsrHold;
    for (uint32_t p = first; p <= iEU; ++p) {
        env.time += EU_STEP;
        if (int32_t(p) == voice.envelopeOffsetOFF && voice.noteEndType == kEndRelease) {
            startRelease(env, part);
        } else {
            advanceAdsr(env, part);
        }
        adsrEnv[p] = env.value;
    }
}

void QBDSP::renderFilterEnvelope() {
    one_voice& voice = *currentVoice;
    const one_part_param& part = *currentPart;
    const auto first = uint32_t(voice.envelopeOffsetON);
    const float amount = part.filterEnv * std::abs(part.filterEnv);  // squared, keeping its sign
    const float step = glideStep(voice.filter_current, part.filterCutoff, glideRate(part, kCutoffGlideRate),
                                 kEU - float(first) + 1.0f);
    filterEnv[first - 1] = adsrEnv[first - 1] * amount + voice.filter_current;
    for (uint32_t p = first; p <= iEU; ++p) {
        voice.filter_current += step;
        filterEnv[p] = adsrEnv[p] * amount + voice.filter_current;
    }
    part.modulator->addFilterModulation();
}

void QBDSP::renderAmp() {
    one_voice& voice = *currentVoice;
    const one_part_param& part = *currentPart;
    one_adsr_state& gate = voice.ampEnv;
    const bool ampEG = part.ampEG != 0;
    const auto first = uint32_t(voice.envelopeOffsetON);

    std::fill(ampEnv, ampEnv + iEU + 1, 1.0f);
    part.modulator->addAmpModulation();
    if (ampEG) {
        ampEnv[first - 1] *= adsrEnv[first - 1] * gate.value * kAmpEnvelopeGain;
        if (voice.adsrEnv.ADSR == kAdsrHold && gate.ADSR == kGateOpen) gate.ADSR = kGateFadeRequested;
    } else {
        ampEnv[first - 1] *= gate.value;
        if (voice.adsrEnv.ADSR == kAdsrHold) putVoiceInRelease(voice);
    }

    const float fadeStep = 10.0f * EU_NORM;
    for (uint32_t p = first; p <= iEU; ++p) {
        gate.time += EU_STEP;
        if (int32_t(p) == voice.envelopeOffsetOFF && voice.noteEndType == kEndQuickFade && gate.ADSR == kGateOpen) {
            gate.peak = gate.value;
            gate.ADSR = kGateFading;
            gate.time = 0;
        } else {
            advanceGate(gate, fadeStep);
        }
        ampEnv[p] *= ampEG ? adsrEnv[p] * gate.value * kAmpEnvelopeGain : gate.value;
    }

    // A sample started inside its region rises from silence over its first
    // grid interval.
    if (gate.fadeInFlag) {
        gate.fadeInFlag = false;
        ampEnv[first] = 0;
        if (first == iEU) gate.value = 0;
    }
}

void QBDSP::mixVoice(one_voice& voice, float* buffer, const float* ampPoints, uint32_t count) {
    const auto from = uint32_t(std::max(voice.sampleStartOffset, 0));
    const int part = voice.part & 15;
    partOverMixUsed[part] = std::max(partOverMixUsed[part], count);
    if (!amplifyAndMix(*this, buffer, ampPoints, from, count, partOverMix[part], voice.volume)) {
        // A voice whose signal is no longer a number (from a broken parameter
        // value) is dropped rather than let into the part's effects and mix.
        voice.ampEnv.ADSR = kGateClosed;
    }
    if (voice.ampEnv.ADSR == kGateClosed) endVoice(voice);
}

static_assert(kDeferredVoices <= dcblock::kMaxChains);

void QBDSP::flushDeferredVoices() {
    dcblock::Chain chains[kDeferredVoices];
    for (int v = 0; v < deferredVoiceCount; ++v) {
        one_deferred_voice& held = deferredVoices[v];
        const one_filter_state& dc = held.voice->DCFilter;
        chains[v] = {held.mix, held.dcFrom, held.dcEnd, dc.HP, dc.D};
    }
    dcblock::run(chains, deferredVoiceCount);
    for (int v = 0; v < deferredVoiceCount; ++v) {
        one_deferred_voice& held = deferredVoices[v];
        held.voice->DCFilter.HP = chains[v].state;
        mixVoice(*held.voice, held.mix, held.ampPoints, held.count);
    }
    deferredVoiceCount = 0;
}

// Holds the current voice back, its signal and amplitude points copied, until
// its DC blocker can run beside others'.
void QBDSP::deferVoice(one_voice& voice, uint32_t count) {
    one_deferred_voice& held = deferredVoices[deferredVoiceCount++];
    held.voice = &voice;
    held.count = count;
    held.dcFrom = sampleDcFrom;
    held.dcEnd = sampleDcEnd;
    std::copy(voicemix, voicemix + count, held.mix);
    std::copy(ampEnv, ampEnv + iEU + 1, held.ampPoints);
    if (deferredVoiceCount == kDeferredVoices) flushDeferredVoices();
}

void QBDSP::renderVoice(one_voice& voice, uint32_t frames, bool batching) {
    const uint32_t count = 2 * frames;
    std::fill(voicemix, voicemix + count, 0.0f);
    if (!voice.partParam) {
        endVoice(voice);
        return;
    }
    currentVoice = &voice;
    currentPart = voice.partParam;
    currentOsc1 = &voice.osc[0];
    currentOsc2 = &voice.osc[1];
    currentOscSetup1 = &currentPart->oscSetup[0];
    currentOscSetup2 = &currentPart->oscSetup[1];
    selectOscillator(0);

    // A voice starting in a later stretch only counts down to it.
    if (voice.noteStartOffset >= int32_t(frames)) {
        voice.noteStartOffset -= int32_t(frames);
        if (voice.noteEndOffset >= 0) voice.noteEndOffset -= int32_t(frames);
        return;
    }
    alignToGrid(*this, voice, frames);

    // Unused types render nothing; a voice left open would hold its record
    // for good, so it ends at once. So does a sample voice without data.
    const VoiceSource source = sourceOf(currentPart->partType);
    const bool readsSample = source == VoiceSource::Wavetable || source == VoiceSource::Sample;
    if (source == VoiceSource::None || (readsSample && !voice.pcm.data)) {
        endVoice(voice);
        return;
    }

    // Control, on the grid.
    if (source == VoiceSource::CrossModulation) selectOscillator(1);
    if (source == VoiceSource::Sample) {
        renderPcmPitch();
    } else {
        renderPitch();
    }
    renderEnv();
    renderFilterEnvelope();
    renderAmp();
    const int part = voice.part & 15;
    if (source == VoiceSource::PulseWidth) renderPwmEnvelope(part, count);
    if (voice.sampleStartOffset >= int32_t(count)) return;  // starts on the stretch's last point

    // Audio.
    for (uint32_t p = 0; p <= iEU; ++p) filterEnv[p] = filterCoefficient(kSAMPLERATE_COEFF, filterEnv[p]);
    sampleDcDeferred = false;
    if (source == VoiceSource::Plain && currentOscSetup1->type == wave::kSuperSaw) {
        renderFilteredSuperSaw(count);
    } else {
        // An unfiltered sample voice may leave its short-loop DC blocker to run later.
        sampleDcDeferrable = batching && source == VoiceSource::Sample && !voicefilter::filters(*this);
        renderSources(*this, source, part, count);
        sampleDcDeferrable = false;
        applyVoiceFilter(voicemix, count);
    }
    if (sampleDcDeferred) {
        deferVoice(voice, count);
        return;
    }
    // Voices held back mix in first, so that every part sums its voices in order.
    flushDeferredVoices();
    mixVoice(voice, voicemix, ampEnv, count);
}

}  // namespace tonvaro
