#include <algorithm>
#include <cmath>

#if defined(__x86_64__) || defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "engine/core/QBDSP.h"
#include "engine/render/QBARP.h"
#include "engine/render/QBIFX.h"
#include "engine/render/QBMOD.h"
#include "platform/time/HostTime.h"

namespace tonvaro {

Relaxed<int32_t> exportingAudio{0};

// The block renderer: one span per call of `process`, cut into stretches
// around a pattern switch, each stretch running the sequencer, the voices and
// the mix (QBDSP_mix.cpp) in a fixed order.

namespace {

// Denormal floats are flushed to zero while a span renders: decaying filter
// and effect states would otherwise fall into the slow denormal arithmetic.
// The host's own mode is restored afterwards.
class DenormalsFlushedToZero {
public:
#if defined(__x86_64__) || defined(__SSE2__)
    DenormalsFlushedToZero() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | kFlushToZero | kDenormalsAreZero); }
    ~DenormalsFlushedToZero() { _mm_setcsr(saved_); }
#elif defined(__aarch64__)
    DenormalsFlushedToZero() {
        asm volatile("mrs %0, fpcr" : "=r"(saved_));
        const uint64_t flushing = saved_ | kFlushToZero;
        asm volatile("msr fpcr, %0" : : "r"(flushing));
    }
    ~DenormalsFlushedToZero() { asm volatile("msr fpcr, %0" : : "r"(saved_)); }
#else
    DenormalsFlushedToZero() = default;  // no known control register: the mode stays
#endif
    DenormalsFlushedToZero(const DenormalsFlushedToZero&) = delete;
    DenormalsFlushedToZero& operator=(const DenormalsFlushedToZero&) = delete;

private:
#if defined(__x86_64__) || defined(__SSE2__)
    static constexpr unsigned kFlushToZero = 0x8000;
    static constexpr unsigned kDenormalsAreZero = 0x0040;
    unsigned saved_;
#elif defined(__aarch64__)
    static constexpr uint64_t kFlushToZero = uint64_t(1) << 24;
    uint64_t saved_;
#endif
};

// Silence for every bus from `from` to the end of the bus buffers.
void silenceBussesFrom(QBDSP& e, uint32_t from) {
    from = std::min(from, kMaxFramesPerSpan);
    for (auto& bus : e.outputBus) std::fill(bus + from, bus + kMaxFramesPerSpan, Stereo32{});
}

void advanceBeatCursors(QBDSP& e) {
    e.timelineBeatCursor += e.kCursorIncrementBeats;
    e.timelineBeatCursorLocal += e.kCursorIncrementBeats;
}

// The envelope grid: about one point per kEnvelopeUndersample frames.
void updateEnvelopeGrid(QBDSP& e, uint32_t frames) {
    if (int32_t(frames) == e.EU_buffersize) return;
    e.EU_buffersize = int32_t(frames);
    const float points = std::round(float(frames) / e.kEnvelopeUndersample);
    e.kEU = std::clamp(points, 1.0f, float(kEnvelopePoints - 1));
    e.k1_EU = 1.0f / e.kEU;
    e.iEU = uint32_t(e.kEU);
    e.EU_STEP = e.k1_SAMPLERATE_OVERSAMPLE * 2.0f * float(frames) / e.kEU;
    e.EU_NORM = e.kEU / (2.0f * float(frames));
    e.iMaxChange = e.kMaxChange * float(frames);
    for (int p = 0; p < kParts; ++p) e.partRecord(p).modulator->tempoChanged();
}

void clearStretchBuffers(QBDSP& e, uint32_t bufferOffset, uint32_t frames) {
    // Only what was written since a row's last clearing needs clearing.
    for (int p = 0; p < kParts; ++p) {
        std::fill(e.partOverMix[p], e.partOverMix[p] + e.partOverMixUsed[p], 0.0f);
        e.partOverMixUsed[p] = 0;
    }
    const int busses = e.multiout ? kOutputBusses : 1;
    for (int b = 0; b < busses; ++b) {
        std::fill(e.outputBus[b] + bufferOffset, e.outputBus[b] + bufferOffset + frames, Stereo32{});
        e.outputBusReady[b] = false;
    }
    std::fill(e.MFXMix, e.MFXMix + frames, Stereo32{});
    std::fill(e.noMFXMix, e.noMFXMix + frames, Stereo32{});
    std::fill(e.sendMix, e.sendMix + frames, 0.0f);
}

// Marks on the envelope grid where voices start in this stretch, once per
// voice, for the modulators' note-triggered shapes.
void registerVoiceStarts(QBDSP& e, uint32_t frames) {
    std::fill(e.noteOnEnv, e.noteOnEnv + e.iEU + 1, uint16_t(0));
    for (one_voice& voice : e.tavVoice) {
        if (!voice.on || voice.start_registered || voice.noteStartOffset >= int32_t(frames)) continue;
        const uint32_t point =
            voice.noteStartOffset < 1 ? 1 : uint32_t(e.EU_NORM * 2.0f * float(voice.noteStartOffset)) + 1;
        e.noteOnEnv[std::min(point, e.iEU)] |= uint16_t(1u << (voice.part & 15));
        voice.start_registered = true;
    }
}

// Per-part controls the voices read: the modulator curves first (the
// insert-effect edit ramps add to them), ahead of the voices.
void preparePartControls(QBDSP& e) {
    for (int p = 0; p < kParts; ++p) {
        one_part_param& part = e.partRecord(p);
        part.modulator->renderModulator(p);
        part.insertFX->renderEdit();
        e.xfmEnvRendered[p] = false;
        e.pwmEnvRendered[p] = false;
        e.wtposEnvRendered[p] = false;
        if (part.partType >= 69 && part.partType <= 72) {
            // "Harmonic" types: the edit picks harmonic 1 to 24 for oscillator 2.
            const float edit = std::clamp(part.partEdit1 + part.modulator->getOscEditAtPoint(1), 0.0f, 1.0f);
            const int harmonic = 1 + int(23.0f * edit);
            const float semitones = 12.0f * std::log2(float(harmonic));
            part.oscSetup[1].pitch = std::floor(semitones);
            part.oscSetup[1].tune = semitones - std::floor(semitones);
        }
    }
}

// Frames from the span start to 2 frames before the bar end, within the span.
uint32_t framesBeforeBarEnd(const QBDSP& e, uint32_t frames) {
    const double stepsLeft = double(e.patternParams.stepsPerBar) - e.master_step_counter;
    const double until = std::min(double(frames), stepsLeft * e.kTIME - 2.0);
    return until >= 1.0 ? uint32_t(until) : 0;
}

// The steps that take the master counter exactly onto the bar end; a
// counter just past a bar line (by less than 0.046 steps) stays where it is.
double stepsToBarEnd(const QBDSP& e) {
    const double d = -e.master_step_counter;
    if (d >= 0) return d;
    if (d > -0.046) return 0;
    return d + double(e.patternParams.stepsPerBar);
}

}  // namespace

// A span holding the bar line at which the background bank takes over: the
// old pattern renders up to the line, the new one from there.
void QBDSP::renderAroundPatternSwitch(uint32_t bufferOffset, uint32_t frames, double spanEnd, bool fullOutput) {
    const auto stepsPerBeat = double(patternParams.stepsPerBeat);
    const uint32_t before = framesBeforeBarEnd(*this, frames);

    beatPhaseBegin = super_beatPhaseBegin;
    beatPhaseEnd = 0;
    kCursorIncrementSteps = stepsToBarEnd(*this);
    kCursorIncrementBeats = kCursorIncrementSteps / stepsPerBeat;
    if (before >= 1) getSynthBlock(bufferOffset, before, currentSampleTime, fullOutput);
    advanceBeatCursors(*this);

    // The new pattern's values apply at once instead of gliding from the old.
    interpolationEnabled = false;
    switchPattern();

    if (before < frames) {
        updateStepTime();
        spanLeadFrames = 0;  // the new pattern starts on the bar line
        kCursorIncrementBeats = spanEnd - timelineBeatCursor;
        kCursorIncrementSteps = kCursorIncrementBeats * double(patternParams.stepsPerBeat);
        beatPhaseBegin = 0;
        beatPhaseEnd = super_beatPhaseEnd;
        const double hostTicks = kSAMPLERATE > 0 ? secondsToHostTime * before / kSAMPLERATE : 0;
        getSynthBlock(bufferOffset + before, frames - before, currentSampleTime + std::llround(hostTicks),
                      fullOutput);
        advanceBeatCursors(*this);
    }
    interpolationEnabled = true;
    sendAUEvents(currentSampleTime, frames);
}

void QBDSP::process(uint32_t frames, uint32_t bufferOffset, int64_t sampleTime) {
    DenormalsFlushedToZero flushDenormals;
    currentSampleTime = sampleTime;
    framesIntoRenderCall = bufferOffset;
    renderBlock(frames, bufferOffset, true);
    framesIntoRenderCall = 0;
}

void QBDSP::renderBlock(uint32_t frames, uint32_t bufferOffset, bool fullOutput, std::optional<int64_t> hostTime) {
    if (hostTime) currentSampleTime = *hostTime;
    if (uint64_t(frames) + bufferOffset > kMaxFramesPerSpan) {
        // Not rendered; silence rather than the busses' stale content.
        silenceBussesFrom(*this, bufferOffset);
        return;
    }
    if (frames == 0) return;

    timeOfLastRender = hosttime::absoluteTime();
    dequeueMessages();
    syncro = !syncro;

    advanceSpanClock(frames);
    const double spanEnd = timelineBeatCursor + kCursorIncrementBeats;

    if (patternSwitchDue()) {
        if (transportRunning()) {
            renderAroundPatternSwitch(bufferOffset, frames, spanEnd, fullOutput);
            return;
        }
        switchPattern();
    }
    beatPhaseBegin = super_beatPhaseBegin;
    beatPhaseEnd = super_beatPhaseEnd;
    getSynthBlock(bufferOffset, frames, currentSampleTime, fullOutput);
    advanceBeatCursors(*this);
    sendAUEvents(currentSampleTime, frames);
}

void QBDSP::getSynthBlock(uint32_t bufferOffset, uint32_t frames, int64_t time, bool fullOutput) {
    audioPlaying = true;
    currentHostTime = uint64_t(time);
    updateEnvelopeGrid(*this, frames);
    clearStretchBuffers(*this, bufferOffset, frames);
    // The arpeggiator schedules its notes for the stretch, before the sequencer.
    Arpeggiator->callback(int32_t(frames));

    // No sequencing, modulation or edits while the count-in clicks.
    const bool countingIn = globals.SMetronome != 0 && patternParams.metronomePrecount > 0;
    if (!countingIn) {
        runSequencer();
        registerVoiceStarts(*this, frames);
        preparePartControls(*this);
    }
    // Each sounding voice adds 2 × frames samples to its part's partOverMix row.
    for (one_voice& voice : tavVoice)
        if (voice.on) renderVoice(voice, frames, true);
    flushDeferredVoices();
    publishPlayState();

    mixParts(bufferOffset, frames);
    partRmsCursor = (partRmsCursor + int32_t(frames)) & (kRmsHistory - 1);
    if (!fullOutput) {
        if (exportingAudio == 2) stemsPointer += int32_t(frames);
        return;
    }
    finishMainOutput(bufferOffset, frames);
}

void QBDSP::sendAUEvents(int64_t sampleTime, uint32_t frames) {
    if (!_auMidiOutBlock) return;
    const int32_t used = std::clamp(outEventsHeapSize, 0, int32_t(std::size(outEvents)));
    const int64_t spanEnd = sampleTime + frames;
    int32_t lastPending = -1;
    for (int32_t i = 0; i < used; ++i) {
        one_outEventArray& event = outEvents[i];
        if (!event.on) continue;
        if (event.time >= spanEnd) {
            lastPending = i;
            continue;
        }
        const uint8_t bytes[3] = {uint8_t(event.data), uint8_t(event.data >> 8), uint8_t(event.data >> 16)};
        // A host block: the unit layer's own marked function.
        TONVARO_RT_TRUSTED(_auMidiOutBlock(std::max(event.time, sampleTime), event.cable, 3, bytes));
        event.on = 0;
    }
    outEventsHeapSize = lastPending + 1;
}

}  // namespace tonvaro
