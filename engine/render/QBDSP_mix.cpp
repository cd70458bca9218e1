#include <algorithm>
#include <cmath>

#include "engine/core/QBDSP.h"
#include "engine/render/QBHAAS.h"
#include "engine/render/QBIFX.h"
#include "engine/render/QBMFX.h"
#include "engine/render/QBMOD.h"
#include "engine/render/OverloadGuard.h"
#include "engine/render/QBSFX.h"
#include "engine/render/TAVLimiter.h"

namespace tonvaro {

// The mix of one stretch: each part's oversampled voice sum brought down to
// the output rate, panned and levelled into its destination and the send
// bus; then the send and master effects, fade-out, pattern gain, limiter,
// meters, overload guard and metronome click on the main output (bus 0).

namespace {

constexpr int kWavetablePartType = 0xFF00;
constexpr float kGlideRate = 0.2f;
constexpr float kSteppedGlideRate = 10.0f;  // a stepped automation moved to a new step
constexpr int32_t kRmsMask = kRmsHistory - 1;

// The glide rule: a change that would click moves at most this far per stretch.
float limitedChange(float delta, float rate, int32_t stretchFrames) {
    const float limit = float(stretchFrames) / 384.0f * std::max(std::abs(rate * delta), 0.005f);
    return std::clamp(delta, -limit, limit);
}

// The larger magnitude; once a sample is not a number the peak stays so, and
// the overload guard treats the stretch as overloaded.
float peakWith(float peak, float sample) {
    const float magnitude = std::abs(sample);
    return magnitude <= peak || std::isnan(peak) ? peak : magnitude;
}

// A sample's energy for the meters; non-finite samples count as silence so
// that the running sums stay usable.
double energy(float sample) { return std::isfinite(sample) ? double(sample) * double(sample) : 0.0; }

// Halves the rate of 2n oversampled samples through the part's low-pass:
// every second output of the filter is kept.
void decimate(one_filter_state& filter, const float* in, float* out, uint32_t frames) {
    float bp = filter.BP, lp = filter.LP, hp = filter.HP;
    const float f = filter.F, d = filter.D;
    for (uint32_t i = 0; i < frames; ++i) {
        for (int half = 0; half < 2; ++half) {
            hp = in[2 * i + half] - d * bp - lp;
            bp += f * hp;
            lp += f * bp;
        }
        out[i] = lp;
    }
    filter.BP = bp;
    filter.LP = lp;
    filter.HP = hp;
}

bool processesOversampled(const QBIFX& effect) { return effect.effectType >= 10 && effect.effectType <= 13; }

// The part's signal at the output rate in tempMix, its insert effect applied.
void renderPartSignal(QBDSP& e, int p, uint32_t frames) {
    QBIFX& effect = *e.partRecord(p).insertFX;
    if (processesOversampled(effect)) effect.process(e.partOverMix[p], int(2 * frames));
    decimate(e.aliasPartFilter[p], e.partOverMix[p], e.tempMix, frames);
    if (!processesOversampled(effect)) effect.process(e.tempMix, int(frames));
}

float glideRate(const one_part_param& part) { return part.steppedChange ? kSteppedGlideRate : kGlideRate; }

// The pan value of every envelope point of the stretch.
void renderPanPoints(QBDSP& e, one_part_param& part) {
    if (!std::isfinite(part.pan_current)) part.pan_current = std::isfinite(part.pan) ? part.pan : 0.0f;
    e.panEnv[0] = part.pan_current;
    if (e.iEU == 0 || !std::isfinite(part.pan)) return;
    const float delta = limitedChange(part.pan - part.pan_current, glideRate(part), e.EU_buffersize);
    const float step = delta / e.kEU;
    for (uint32_t point = 1; point <= e.iEU; ++point) {
        part.pan_current += step;
        e.panEnv[point] = part.pan_current;
    }
}

// The per-frame gain step toward the part's level.
float gainStep(const QBDSP& e, one_part_param& part, uint32_t frames) {
    float target = part.partGain;
    const bool effectCorrects = part.ifxON != 0 && (part.ifxType == 1 || part.ifxType == 2);
    if (!effectCorrects) target *= part.filterVolumeCorrector;
    // A broken level must not poison the glide for good: it counts as silence,
    // and a glide state that is no number restarts from the target.
    if (!std::isfinite(target)) target = 0;
    if (!e.interpolationEnabled || !std::isfinite(part.partGainCurrent)) {
        part.partGainCurrent = target;
        return 0;
    }
    return limitedChange(target - part.partGainCurrent, glideRate(part), e.EU_buffersize) / float(frames);
}

Stereo32* partDestination(QBDSP& e, int p, uint32_t bufferOffset, uint32_t frames) {
    if (exportingAudio == 2) {
        std::fill(e.noMFXMix, e.noMFXMix + frames, Stereo32{});
        return e.noMFXMix;
    }
    const uint8_t bus = e.SBusAssign[p];
    if (e.multiout && bus >= 1 && bus < kOutputBusses) return e.outputBus[bus] + bufferOffset;
    return e.partRecord(p).mfxON ? e.MFXMix : e.noMFXMix;
}

float panAt(const QBDSP& e, uint32_t frame) {
    const float position = e.EU_NORM * 2.0f * float(frame);
    const auto point = std::min(uint32_t(position), e.iEU > 0 ? e.iEU - 1 : 0);
    const float fraction = position - float(point);
    return e.panEnv[point] + (e.panEnv[point + 1] - e.panEnv[point]) * fraction;
}

// Mixes tempMix into the destination and the send bus; returns the peak of
// the levelled (left) signal and feeds the part's RMS ring.
float mixPartSignal(QBDSP& e, int p, Stereo32* destination, uint32_t frames, float step) {
    one_part_param& part = e.partRecord(p);
    const bool haas = part.haasdelay != 0;
    if (haas) part.haasFX->process(e.tempMix, e.tempStereoMix, int(frames));
    float peak = 0;
    int32_t cursor = e.partRmsCursor;
    for (uint32_t i = 0; i < frames; ++i) {
        const float pan = panAt(e, i);
        const float gain = part.partGainCurrent;
        part.partGainCurrent += step;
        float sample;
        if (haas) {
            sample = e.tempStereoMix[i].left * gain;
            destination[i].left += (1.0f - pan) * sample;
            destination[i].right += (1.0f + pan) * e.tempStereoMix[i].right * gain;
        } else {
            sample = e.tempMix[i] * gain;
            destination[i].left += sample * (1.0f - pan);
            destination[i].right += sample * (1.0f + pan);
        }
        e.sendMix[i] += sample * part.sendAmount;
        peak = peakWith(peak, sample);
        const double sq = energy(sample);
        e.partRmsSums[p] += sq - e.partRmsValues[p][cursor];
        e.partRmsValues[p][cursor] = sq;
        cursor = (cursor + 1) & kRmsMask;
    }
    return peak;
}

// The part's stem: its frames of noMFXMix at the pattern gain.
void writeStem(QBDSP& e, int p, uint32_t frames) {
    float* stem = e.stemsData[p];
    if (!stem || exportingAudio != 2 || e.playMode != 1) return;
    const float gain = e.patternParams.patternGain;
    const bool mono = e.stemsChannels[p] == 1;
    for (uint32_t i = 0; i < frames; ++i) {
        const size_t frame = size_t(e.stemsPointer) + i;
        if (mono) {
            stem[frame] = e.noMFXMix[i].left * gain;
        } else {
            stem[2 * frame] = e.noMFXMix[i].left * gain;
            stem[2 * frame + 1] = e.noMFXMix[i].right * gain;
        }
    }
}

// The pattern gain glides per frame over bus 0.
void applyPatternGain(QBDSP& e, Stereo32* bus, uint32_t frames) {
    pattern_parameters& pp = e.patternParams;
    float step = 0;
    if (e.interpolationEnabled) {
        step = limitedChange(pp.patternGain - pp.patternGainCurrent, kGlideRate, e.EU_buffersize) / float(frames);
    } else {
        pp.patternGainCurrent = pp.patternGain;
    }
    float gain = pp.patternGainCurrent;
    for (uint32_t i = 0; i < frames; ++i) {
        bus[i].left *= gain;
        bus[i].right *= gain;
        gain += step;
    }
    pp.patternGainCurrent = gain;
}

// The main output's meters: the left-channel ring, the peaks and the RMS rings.
Stereo32 meterMainOutput(QBDSP& e, const Stereo32* bus, uint32_t frames) {
    Stereo32 peak;
    for (uint32_t i = 0; i < frames; ++i) {
        const float left = bus[i].left, right = bus[i].right;
        e.outBuffer[e.outWrite] = std::isfinite(left) ? left : 0.0f;
        e.outWrite = (e.outWrite + 1) & 0xFFF;
        peak.left = peakWith(peak.left, left);
        peak.right = peakWith(peak.right, right);
        const int32_t c = e.masterRmsCursor;
        const double l2 = energy(left), r2 = energy(right);
        e.masterRmsSum[0] += l2 - e.masterRmsValues[0][c];
        e.masterRmsSum[1] += r2 - e.masterRmsValues[1][c];
        e.masterRmsValues[0][c] = l2;
        e.masterRmsValues[1][c] = r2;
        e.masterRmsCursor = (c + 1) & kRmsMask;
    }
    return peak;
}

// A main output far beyond full scale (or not a number) is dropped for the
// stretch; a moderate overload is clamped.
void guardOverload(Stereo32* bus, uint32_t frames, Stereo32 peak) {
    using namespace overloadguard;
    if (silences(peak)) {
        std::fill(bus, bus + frames, Stereo32{});
    } else if (acts(peak)) {
        for (uint32_t i = 0; i < frames; ++i) {
            bus[i].left = std::clamp(bus[i].left, -kClampAbove, kClampAbove);
            bus[i].right = std::clamp(bus[i].right, -kClampAbove, kClampAbove);
        }
    }
}

// The metronome click: a square wave of 1200 samples, an octave higher when
// accented; a click scheduled beyond the stretch starts with the next one.
void renderClick(QBDSP& e, Stereo32* bus, uint32_t frames) {
    pattern_parameters& pp = e.patternParams;
    if (pp.metronomeOffset < 0) return;
    const float volume = e.globals.SMetroVolume;
    for (auto i = uint32_t(pp.metronomeOffset); i < frames && pp.metronomeSampleCount > 0; ++i) {
        const int32_t count = pp.metronomeSampleCount--;
        const float value = pp.metronomeOctave != 0 ? float((count & 16) - 8) * 0.024f * volume
                                                    : float((count & 32) - 16) * 0.012f * volume;
        bus[i].left += value;
        bus[i].right += value;
    }
    pp.metronomeOffset = pp.metronomeSampleCount > 0 ? 0 : -1;
}

}  // namespace

void QBDSP::mixParts(uint32_t bufferOffset, uint32_t frames) {
    const int row = 1 - (partPeakValid & 1);
    for (int p = 0; p < kParts; ++p) {
        one_part_param& part = partRecord(p);
        currentPart = &part;
        renderPartSignal(*this, p, frames);
        renderPanPoints(*this, part);
        part.modulator->addPan();
        const float step = gainStep(*this, part, frames);
        Stereo32* destination = partDestination(*this, p, bufferOffset, frames);
        partPeaks[row][p] = mixPartSignal(*this, p, destination, frames, step);
        writeStem(*this, p, frames);
        if (part.partType == kWavetablePartType) part.pw_current = part.PW;
    }
}

void QBDSP::finishMainOutput(uint32_t bufferOffset, uint32_t frames) {
    Stereo32* bus = outputBus[0] + bufferOffset;
    sendFX->process(sendMix, sendFxOutput, int(frames));
    const float sendLevel = patternParams.sendfxLevel;
    for (uint32_t i = 0; i < frames; ++i) {
        MFXMix[i].left += sendLevel * sendFxOutput[i].left;
        MFXMix[i].right += sendLevel * sendFxOutput[i].right;
    }
    MFX->process(MFXMix, int(frames));
    for (uint32_t i = 0; i < frames; ++i) {
        bus[i].left = MFXMix[i].left + noMFXMix[i].left;
        bus[i].right = MFXMix[i].right + noMFXMix[i].right;
    }

    if (fadeout) {
        fadeout = false;
        for (uint32_t i = 0; i < frames; ++i) {
            const float gain = 1.0f - float(i) / float(frames);
            bus[i].left *= gain;
            bus[i].right *= gain;
        }
        allSoundsOff();
    }
    applyPatternGain(*this, bus, frames);
    if (globals.SLimiter != 0) limiter->processLimiter(bus, int(frames));

    const Stereo32 peak = meterMainOutput(*this, bus, frames);
    guardOverload(bus, frames, peak);
    const int valid = partPeakValid & 1;
    masterPeak[1 - valid] = peak;
    partPeakValid = 1 - valid;

    renderClick(*this, bus, frames);
}

}  // namespace tonvaro
