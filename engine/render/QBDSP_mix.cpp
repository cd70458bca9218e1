#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/PartTypes.h"
#include "engine/core/PlayMode.h"
#include "engine/core/QBDSP.h"
#include "engine/render/GlideRate.h"
#include "engine/render/QBHAAS.h"
#include "engine/render/QBIFX.h"
#include "engine/render/QBMFX.h"
#include "engine/render/QBMOD.h"
#include "engine/render/OverloadGuard.h"
#include "engine/render/PartDecimation.h"
#include "engine/render/QBSFX.h"
#include "engine/render/SilentBlock.h"
#include "engine/render/TAVLimiter.h"
#include "engine/render/VectorClones.h"

namespace tonvaro {

// The mix of one stretch: each part's oversampled voice sum brought down to
// the output rate, panned and levelled into its destination and the send
// bus; then the send and master effects, fade-out, pattern gain, limiter,
// meters, overload guard and metronome click on the main output (bus 0).

namespace {

constexpr float kGlideRate = 0.2f;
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

bool processesOversampled(const QBIFX& effect) { return effect.effectType >= 10 && effect.effectType <= 13; }

// Every part's row brought down to the output rate in its partSignal row,
// after the insert effects that work at the oversampled rate. A silent row
// through a filter at rest gives silence, so such rows skip the filter;
// `silent` tells which.
void bringPartsToOutputRate(QBDSP& e, uint32_t frames, bool* silent) {
    DecimationRow rows[kParts];
    int count = 0;
    for (int p = 0; p < kParts; ++p) {
        QBIFX& effect = *e.partRecord(p).insertFX;
        if (processesOversampled(effect)) {
            effect.process(e.partOverMix[p], int(2 * frames));
            if (effect.effectOn == 1) e.partOverMixUsed[p] = std::max(e.partOverMixUsed[p], 2 * frames);
        }
        one_filter_state& filter = e.aliasPartFilter[p];
        silent[p] = e.partOverMixUsed[p] == 0 && filter.BP == 0.0f && filter.LP == 0.0f;
        if (silent[p]) {
            // What the filter would leave: its state compared as zero, but a
            // denormal left in it is flushed as the filter would flush it.
            filter.BP = filter.LP = filter.HP = 0.0f;
            std::fill(e.partSignal[p], e.partSignal[p] + frames, 0.0f);
        } else {
            rows[count++] = {&filter, e.partOverMix[p], e.partSignal[p]};
        }
    }
    decimateRows(rows, count, frames, e.decimationDiscard);
}

// The insert effects that work at the output rate; true when the part's
// signal is silence.
bool finishPartSignal(QBDSP& e, int p, uint32_t frames, bool silentSoFar) {
    QBIFX& effect = *e.partRecord(p).insertFX;
    if (!processesOversampled(effect)) effect.process(e.partSignal[p], int(frames));
    if (silentSoFar && effect.effectOn != 1) return true;
    return allZero(e.partSignal[p], frames);
}

// The pan value of every envelope point of the stretch.
void renderPanPoints(QBDSP& e, one_part_param& part) {
    if (!std::isfinite(part.pan_current)) part.pan_current = std::isfinite(part.pan) ? part.pan : 0.0f;
    e.panEnv[0] = part.pan_current;
    if (e.iEU == 0 || !std::isfinite(part.pan)) return;
    const float delta = limitedChange(part.pan - part.pan_current, glideRate(part, kGlideRate), e.EU_buffersize);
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
    return limitedChange(target - part.partGainCurrent, glideRate(part, kGlideRate), e.EU_buffersize) / float(frames);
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

// The pan envelope read between its points, frame by frame.
struct PanRamp {
    explicit PanRamp(const QBDSP& e)
        : points(e.panEnv), scale(e.EU_NORM * 2.0f), lastStart(e.iEU > 0 ? e.iEU - 1 : 0) {}

    // Whether every point is the same number, so that every frame reads the
    // same value as the first.
    bool steady() const {
        if (!std::isfinite(points[0]) || !std::isfinite(scale)) return false;
        for (uint32_t point = 1; point <= lastStart + 1; ++point)
            if (!(points[point] == points[0]) || std::signbit(points[point]) != std::signbit(points[0])) return false;
        return true;
    }

    float at(uint32_t frame) const {
        const float position = scale * float(frame);
        const auto point = std::min(uint32_t(position), lastStart);
        const float fraction = position - float(point);
        return points[point] + (points[point + 1] - points[point]) * fraction;
    }

    const float* points;
    float scale;
    uint32_t lastStart;
};

// The part's signal at its level, frame by frame. A level that stays
// exactly where it is needs no running sum, and the loop vectorises: a step
// too small to move it (a glide that never lands exactly ends up so) leaves
// it as it is frame after frame, and so does a zero step, on any level but -0.
float levelSignal(const float* signal, float* levelled, uint32_t frames, float gain, float step) {
    if (gain + step == gain && !(gain == 0 && std::signbit(gain))) {
        for (uint32_t i = 0; i < frames; ++i) levelled[i] = signal[i] * gain;
        return gain;
    }
    for (uint32_t i = 0; i < frames; ++i) {
        levelled[i] = signal[i] * gain;
        gain += step;
    }
    return gain;
}

// The peak magnitude of the levelled signal, as peakWith takes it frame by
// frame: the largest magnitude, or the first not-a-number met. Magnitudes
// order as their bit patterns do, and bit patterns above infinity's are not
// numbers, so an integer maximum finds both and vectorises.
float peakOf(const float* levelled, uint32_t frames) {
    constexpr int32_t kMagnitude = 0x7FFFFFFF, kInfinity = 0x7F800000;
    int32_t largest = 0;
    for (uint32_t i = 0; i < frames; ++i) {
        const int32_t magnitude = std::bit_cast<int32_t>(levelled[i]) & kMagnitude;
        largest = magnitude > largest ? magnitude : largest;
    }
    if (largest <= kInfinity) return std::bit_cast<float>(largest);
    float peak = 0;
    for (uint32_t i = 0; i < frames; ++i) peak = peakWith(peak, levelled[i]);
    return peak;
}

// The levelled signal's energy into the part's RMS ring and running sum.
void feedRmsRing(QBDSP& e, int p, const float* levelled, uint32_t frames) {
    double* ring = e.partRmsValues[p];
    double sum = e.partRmsSums[p];
    int32_t cursor = e.partRmsCursor;
    for (uint32_t i = 0; i < frames; ++i) {
        const double sq = energy(levelled[i]);
        sum += sq - ring[cursor];
        ring[cursor] = sq;
        cursor = (cursor + 1) & kRmsMask;
    }
    e.partRmsSums[p] = sum;
}

// Mixes the part's signal (or the Haas stereo signal) into the destination
// and the send bus; returns the peak of the levelled (left) signal and feeds
// the part's RMS ring. The level, the pan, the mix, the peak and the ring
// each take their own pass over the stretch, so that all but the running
// sums vectorise; every value is the one a single frame-by-frame pass gives.
TONVARO_VECTOR_CLONES float mixPartSignal(QBDSP& e, int p, Stereo32* destination, uint32_t frames, float step) {
    one_part_param& part = e.partRecord(p);
    const bool haas = part.haasdelay != 0;
    const Stereo32* stereo = e.tempStereoMix;
    float* levelled = e.mixLevelled;
    float* pan = e.mixPan;
    const float gain = part.partGainCurrent;
    if (haas) {
        for (uint32_t i = 0; i < frames; ++i) e.mixLevelled[i] = stereo[i].left;
        part.partGainCurrent = levelSignal(levelled, levelled, frames, gain, step);
    } else {
        part.partGainCurrent = levelSignal(e.partSignal[p], levelled, frames, gain, step);
    }
    const PanRamp panRamp(e);
    if (panRamp.steady()) {
        std::fill(pan, pan + frames, panRamp.at(0));
    } else {
        for (uint32_t i = 0; i < frames; ++i) pan[i] = panRamp.at(i);
    }

    if (haas) {
        // The right channel takes the level frame by frame as the left did.
        float rightGain = gain;
        for (uint32_t i = 0; i < frames; ++i) {
            destination[i].left += (1.0f - pan[i]) * levelled[i];
            destination[i].right += (1.0f + pan[i]) * stereo[i].right * rightGain;
            rightGain += step;
        }
    } else {
        for (uint32_t i = 0; i < frames; ++i) {
            destination[i].left += levelled[i] * (1.0f - pan[i]);
            destination[i].right += levelled[i] * (1.0f + pan[i]);
        }
    }
    const float sendAmount = part.sendAmount;
    float* send = e.sendMix;
    for (uint32_t i = 0; i < frames; ++i) send[i] += levelled[i] * sendAmount;
    feedRmsRing(e, p, levelled, frames);
    e.partRmsSilentRun[p] = 0;
    return peakOf(levelled, frames);
}

// What mixing a silent signal leaves behind: the level's glide and the RMS
// ring move on as they would; the destination and the send bus stay as they
// are. A ring already all silence is left alone.
void passSilence(QBDSP& e, int p, uint32_t frames, float step) {
    one_part_param& part = e.partRecord(p);
    // A step too small to move the level leaves it where it is frame after
    // frame; a glide that never lands exactly ends up so.
    if (part.partGainCurrent + step != part.partGainCurrent) {
        float gain = part.partGainCurrent;
        for (uint32_t i = 0; i < frames; ++i) gain += step;
        part.partGainCurrent = gain;
    }
    int32_t& run = e.partRmsSilentRun[p];
    if (run >= kRmsHistory) return;
    int32_t cursor = e.partRmsCursor;
    for (uint32_t i = 0; i < frames; ++i) {
        e.partRmsSums[p] -= e.partRmsValues[p][cursor];
        e.partRmsValues[p][cursor] = 0.0;
        cursor = (cursor + 1) & kRmsMask;
    }
    run = int32_t(std::min<int64_t>(int64_t(run) + frames, kRmsHistory));
}

// The part's stem: its frames of noMFXMix at the pattern gain.
void writeStem(QBDSP& e, int p, uint32_t frames) {
    float* stem = e.stemsData[p];
    if (!stem || exportingAudio != 2 || e.playMode != kPlaying) return;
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
    const bool silent = allZero(&bus[0].left, 2 * size_t(frames));
    if (silent && e.masterRmsSilentRun >= kRmsHistory) {
        // Silence into rings that hold only silence leaves them as they are.
        for (uint32_t i = 0; i < frames; ++i) {
            e.outBuffer[e.outWrite] = bus[i].left;
            e.outWrite = (e.outWrite + 1) & 0xFFF;
        }
        e.masterRmsCursor = int32_t((uint32_t(e.masterRmsCursor) + frames) & kRmsMask);
        return Stereo32{};
    }
    e.masterRmsSilentRun = silent ? int32_t(std::min<int64_t>(int64_t(e.masterRmsSilentRun) + frames, kRmsHistory)) : 0;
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
    bool silent[kParts];
    bringPartsToOutputRate(*this, frames, silent);
    const int row = 1 - (partPeakValid & 1);
    for (int p = 0; p < kParts; ++p) {
        one_part_param& part = partRecord(p);
        currentPart = &part;
        silent[p] = finishPartSignal(*this, p, frames, silent[p]);
        renderPanPoints(*this, part);
        part.modulator->addPan();
        const float step = gainStep(*this, part, frames);
        Stereo32* destination = partDestination(*this, p, bufferOffset, frames);
        if (part.haasdelay != 0) {
            part.haasFX->process(partSignal[p], tempStereoMix, int(frames));
            silent[p] = allZero(&tempStereoMix[0].left, 2 * size_t(frames));
        }
        if (silent[p]) {
            passSilence(*this, p, frames, step);
            partPeaks[row][p] = 0.0f;
        } else {
            partPeaks[row][p] = mixPartSignal(*this, p, destination, frames, step);
        }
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
