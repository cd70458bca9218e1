#include <algorithm>
#include <cmath>

#include "engine/core/QBDSP.h"
#include "engine/render/QBMFX.h"
#include "engine/render/EffectDsp.h"
#include "engine/render/SilentBlock.h"

// The master effect's delays and reverb (types 1 to 4). The on-gain gates
// only what enters them, so their echoes and tail ring on after a release.

namespace tonvaro {

using namespace effect_dsp;

namespace {

constexpr float kDelayGlideRate = 0.1f;
constexpr float kStereoDelayWobble = 12.0f;  // frames the LFO moves the Stereo Delay's read position

bool filterAtRest(const one_filter_state& f) { return f.BP == 0.0f && f.LP == 0.0f; }

// The phase after `frames` steps of wrapPhase(phase + rate). For a phase in
// 0..1 and a rate in 0..1 the wrap takes off at most 1, which a compare does
// as exactly as the floor and much faster.
void advanceLfo(float& phase, float rate, int frames) {
    const bool inRange = phase >= 0.0f && phase < 1.0f && rate >= 0.0f && rate < 1.0f;
    float p = phase;
    for (int k = 0; k < frames; ++k) {
        if (inRange) {
            const float sum = p + rate;
            p = sum >= 1.0f ? sum - 1.0f : sum;
        } else {
            p = wrapPhase(p + rate);
        }
    }
    phase = p;
}

}  // namespace

// The delay glides from the block's start by the allowed move; it lands on
// the target exactly once the move covers the distance. The start and the
// move are kept apart from the per-frame sum so that a small move on a long
// delay is not lost to rounding.
QBMFX::DelayGlide QBMFX::glideDelay(int frames) const {
    const float move = glideMove(delayCurrent, delayTarget, kDelayGlideRate, frames);
    const bool lands = move == delayTarget - delayCurrent;
    return {delayCurrent, move / float(frames), lands ? delayTarget : delayCurrent + move};
}

// A modulated ping-pong: ring A carries the input and the filtered feedback,
// ring B repeats ring A's echo once more on the other side.
void QBMFX::processStereoDelay(Stereo32* buffer, int frames, float gainStep) {
    const DelayGlide glide = glideDelay(frames);
    const float wetStep = rampStep(wet, wetTarget, frames);
    const float feedbackStep = rampStep(feedback, feedbackTarget, frames);
    float gain = onGain;
    int32_t i = delayWrite & kRingMask;
    for (int k = 0; k < frames; ++k) {
        const float x = gain * (buffer[k].left + buffer[k].right) * 0.5f;
        delayRingA[i] = x;
        const double readAt = glide.start + double(glide.step) * k + i + kStereoDelayWobble * triangle(lfoPhase);
        const float a = readFractional(delayRingA, kRingMask, readAt);
        const float b = readFractional(delayRingB, kRingMask, readAt);
        delayRingB[i] = a;
        filterStep(filter2, b);
        filterStep(filter1, filter2.HP);
        delayRingA[i] = x - filter1.LP * feedback;
        buffer[k].left += wet * (a + 0.11f * b);
        buffer[k].right += wet * (0.5f * b + 0.22f * a);

        i = (i + 1) & kRingMask;
        wet += wetStep;
        feedback += feedbackStep;
        lfoPhase = wrapPhase(lfoPhase + lfoRate);
        gain += gainStep;
    }
    delayWrite = i;
    delayCurrent = glide.end;
    wet = wetTarget;
    feedback = feedbackTarget;
}

// One darkened delay; gliding its length bends the pitch of the echoes.
void QBMFX::processTapeDelay(Stereo32* buffer, int frames, float gainStep) {
    const DelayGlide glide = glideDelay(frames);
    const float wetStep = rampStep(wet, wetTarget, frames);
    const float feedbackStep = rampStep(feedback, feedbackTarget, frames);
    float gain = onGain;
    int32_t i = delayWrite & kRingMask;
    for (int k = 0; k < frames; ++k) {
        const float x = gain * (buffer[k].left + buffer[k].right) * 0.75f;
        delayRingA[i] = x;
        const float a = readFractional(delayRingA, kRingMask, glide.start + double(glide.step) * k + i);
        filterStep(filter2, a);
        filterStep(filter1, filter2.HP);
        delayRingA[i] = x - filter1.LP * feedback;
        buffer[k].left += wet * filter1.LP;
        buffer[k].right += wet * filter1.LP;

        i = (i + 1) & kRingMask;
        wet += wetStep;
        feedback += feedbackStep;
        gain += gainStep;
    }
    delayWrite = i;
    delayCurrent = glide.end;
    wet = wetTarget;
    feedback = feedbackTarget;
}

// Two independent delays (half a beat and three quarters) whose output and
// feedback are high-passed.
void QBMFX::processHighPassDelay(Stereo32* buffer, int frames, float gainStep) {
    const float wetStep = rampStep(wet, wetTarget, frames);
    const float feedbackStep = rampStep(feedback, feedbackTarget, frames);
    float gain = onGain;
    int32_t i = delayWrite & kRingMask;
    for (int k = 0; k < frames; ++k) {
        const float x = gain * (buffer[k].left + buffer[k].right) * 0.5f;
        delayRingA[i] = x;
        delayRingB[i] = x;
        doubleFilterStep(filter1, readFractional(delayRingA, kRingMask, double(delayCurrent) + i));
        doubleFilterStep(filter2, readFractional(delayRingB, kRingMask, double(delay2) + i));
        const double ha = filter1.HP, hb = filter2.HP;
        delayRingA[i] = x - float(ha) * feedback;
        delayRingB[i] = x - float(hb) * feedback;
        buffer[k].left = float(buffer[k].left + wet * (ha + 0.1 * hb));
        buffer[k].right = float(buffer[k].right + wet * (0.5 * hb + 0.2 * ha));

        i = (i + 1) & kRingMask;
        wet += wetStep;
        feedback += feedbackStep;
        gain += gainStep;
    }
    delayWrite = i;
    wet = wetTarget;
    feedback = feedbackTarget;
}

// The plate reverb on a high-passed mono input, the dry signal giving way as
// the wet level rises.
void QBMFX::processPlateReverb(Stereo32* buffer, int frames, float gainStep) {
    const float wetStep = rampStep(wet, wetTarget, frames);
    float gain = onGain;
    for (int k = 0; k < frames; ++k) {
        filterStep(filter2, gain * (buffer[k].left + buffer[k].right) * 0.4f);
        const Stereo32 tail = reverb.processReverb(filter2.HP);
        const float dry = std::min(2.0f - 2.0f * gain * wet, 1.0f);
        buffer[k].left = buffer[k].left * dry + tail.left * wet;
        buffer[k].right = buffer[k].right * dry + tail.right * wet;
        wet += wetStep;
        gain += gainStep;
    }
    wet = wetTarget;
}

void QBMFX::followSilence(bool silentIn, int frames) {
    if (!silentIn) {
        silentFrames = 0;
        return;
    }
    silentFrames += frames;
    if (silentFrames < kFramesBetweenRestChecks) return;
    silentFrames = 0;
    if (restsInSilence()) restingType = type;
}

bool QBMFX::restsInSilence() const {
    switch (type) {
        case 1: case 3:
            return filterAtRest(filter1) && filterAtRest(filter2) && allZero(delayRingA, kRingLength) &&
                   allZero(delayRingB, kRingLength);
        case 2: return filterAtRest(filter1) && filterAtRest(filter2) && allZero(delayRingA, kRingLength);
        case 4: return filterAtRest(filter2) && reverb.isSilent();
        default: return false;
    }
}

// What processing silence would leave behind, lines at rest: positions,
// the LFO phase and the delay glide move on, the ramps reach their targets.
void QBMFX::passSilence(int frames) {
    if (type >= 1 && type <= 3) {
        if (type != 3) delayCurrent = glideDelay(frames).end;
        if (type == 1) advanceLfo(lfoPhase, lfoRate, frames);
        delayWrite = ((delayWrite & kRingMask) + frames) & kRingMask;
        feedback = feedbackTarget;
        filter1.HP = 0.0f;
    } else {
        reverb.passSilence(frames);
    }
    filter2.HP = 0.0f;
    wet = wetTarget;
}

}  // namespace tonvaro
