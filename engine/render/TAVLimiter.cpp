#include "engine/render/TAVLimiter.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/render/SilentBlock.h"

namespace tonvaro {

namespace {

float peakOf(Stereo32 frame) { return std::max(std::abs(frame.left), std::abs(frame.right)); }

Stereo32 finiteOrSilent(Stereo32 frame) {
    return {std::isfinite(frame.left) ? frame.left : 0.0f, std::isfinite(frame.right) ? frame.right : 0.0f};
}

Stereo32 scaled(Stereo32 frame, float gain) { return {frame.left * gain, frame.right * gain}; }

// A gain below this (about 0.1 dB down) counts as limiting for the light.
constexpr float kAudibleReduction = 0.99f;

Stereo32 withinFullScale(Stereo32 frame) {
    return {std::clamp(frame.left, -1.0f, 1.0f), std::clamp(frame.right, -1.0f, 1.0f)};
}

}  // namespace

TAVLimiter::TAVLimiter(QBDSP* engine) : engine(engine) {
    stage1.lookAhead = 48;
    stage1.window = 16;
    stage1.smoothing = 0.060242236f;
    stage1.release = 0.00001f;
    stage2.lookAhead = 16;
    stage2.window = 4;
    stage2.smoothing = 0.23774773f;
    stage2.release = 0.05f;
}

void TAVLimiter::resetLimiter() {
    reset(stage1);
    reset(stage2);
    restingAt = UINT64_MAX;
}

void TAVLimiter::reset(Stage& stage) {
    std::fill(std::begin(stage.lookAheadRing), std::end(stage.lookAheadRing), Stereo32{});
    stage.ringPosition = 0;
    std::fill(std::begin(stage.peakRing), std::end(stage.peakRing), 0.0f);
    stage.peakPosition = 0;
    stage.peakSum = 0.0f;
    stage.gain = 1.0f;
    stage.sampleNumber = 0;
    stage.windowQueueFront = 0;
    stage.windowQueueSize = 0;
}

Stereo32 TAVLimiter::delayThrough(Stage& stage, Stereo32 frame) {
    stage.lookAheadRing[stage.ringPosition] = frame;
    const Stereo32 leaving = stage.lookAheadRing[uint8_t(stage.ringPosition - stage.lookAhead)];
    ++stage.ringPosition;
    return leaving;
}

// The queue holds the sample numbers of ever smaller peaks, oldest first:
// a new frame removes the smaller ones before it, and the front leaves once
// it is older than the window. Each frame enters and leaves once.
float TAVLimiter::MaxList(Stage& stage) {
    const uint64_t n = stage.sampleNumber;
    auto peakAt = [&stage](uint64_t sample) { return peakOf(stage.lookAheadRing[sample & 0xFF]); };
    auto back = [&stage] {
        return stage.windowQueue[(stage.windowQueueFront + stage.windowQueueSize - 1) & kWindowQueueMask];
    };
    auto front = [&stage] { return stage.windowQueue[stage.windowQueueFront & kWindowQueueMask]; };
    auto popFront = [&stage] {
        stage.windowQueueFront = (stage.windowQueueFront + 1) & kWindowQueueMask;
        --stage.windowQueueSize;
    };

    if (stage.windowQueueSize > 0) {
        const float newest = std::max(peakAt(n), stage.threshold);
        while (stage.windowQueueSize > 0 && newest >= peakAt(back())) --stage.windowQueueSize;
        // Counted forward (front + lookAhead), not back from n, which would
        // wrap below zero in the first frames after a reset and empty the
        // queue of the peaks still inside the window.
        while (stage.windowQueueSize > 0 && front() + stage.lookAhead <= n) popFront();
    }
    if (stage.windowQueueSize == kWindowQueueCapacity) popFront();  // never with look-aheads below the capacity
    stage.windowQueue[(stage.windowQueueFront + stage.windowQueueSize) & kWindowQueueMask] = n;
    ++stage.windowQueueSize;
    ++stage.sampleNumber;
    return std::max(peakAt(front()), stage.threshold);
}

float TAVLimiter::followPeak(Stage& stage, float windowPeak) {
    const float previous = stage.peakRing[uint8_t(stage.peakPosition - 1)];
    const float smoothed = stage.smoothing * windowPeak + (1.0f - stage.smoothing) * previous;
    const float leaving = stage.peakRing[uint8_t(stage.peakPosition - stage.window)];
    stage.peakRing[stage.peakPosition] = smoothed;
    stage.peakSum += smoothed - leaving;
    ++stage.peakPosition;
    if (stage.peakPosition == 0) {
        // Rounding would otherwise pile up in the running sum over hours.
        float sum = 0.0f;
        for (int32_t k = 1; k <= stage.window; ++k) sum += stage.peakRing[uint8_t(-k)];
        stage.peakSum = sum;
    }
    return 1.0f / (stage.peakSum / float(stage.window));
}

void TAVLimiter::followGain(Stage& stage, float target) {
    if (target <= stage.gain) {
        stage.gain = target;
    } else if (stage.gain < 1.0f) {
        stage.gain = std::clamp(stage.gain + stage.release, 0.0f, 1.0f);
    }
}

void TAVLimiter::adaptRelease(float outputPeak) {
    float& release = stage1.release;
    release += outputPeak > stage1.threshold ? -releaseFall : releaseRise;
    release = std::clamp(release, releaseFloor, releaseCeiling);
}

// In silence the window maximum is the threshold, the smoothed peak settles
// where smoothing no longer moves it, and the running sum, re-added when the
// peak position wraps, must already be what re-adding gives.
bool TAVLimiter::stageRestsInSilence(const Stage& stage) {
    if (!allZero(&stage.lookAheadRing[0].left, 2 * size_t(kRingLength))) return false;
    const float windowPeak = std::max(0.0f, stage.threshold);
    const float settled = stage.peakRing[0];
    if (stage.smoothing * windowPeak + (1.0f - stage.smoothing) * settled != settled) return false;
    for (float peak : stage.peakRing)
        if (peak != settled) return false;
    float sum = 0.0f;
    for (int32_t k = 1; k <= stage.window; ++k) sum += settled;
    if (sum != stage.peakSum) return false;
    const float target = 1.0f / (stage.peakSum / float(stage.window));
    return target == stage.gain || (target > stage.gain && stage.gain >= 1.0f);
}

bool TAVLimiter::restsInSilence() const {
    const bool releaseSteady = 0.0f <= stage1.threshold &&
                               std::clamp(stage1.release + releaseRise, releaseFloor, releaseCeiling) == stage1.release;
    return releaseSteady && stageRestsInSilence(stage1) && stageRestsInSilence(stage2);
}

// The window queue keeps only the newest frame; the rings and the sum stay.
void TAVLimiter::passSilence(Stage& stage, int frames) {
    stage.ringPosition = uint8_t(stage.ringPosition + frames);
    stage.peakPosition = uint8_t(stage.peakPosition + frames);
    stage.sampleNumber += uint64_t(frames);
    stage.windowQueue[stage.windowQueueFront & kWindowQueueMask] = stage.sampleNumber - 1;
    stage.windowQueueSize = 1;
}

void TAVLimiter::processLimiter(Stereo32* buffer, int frames) {
    if (frames > 0 && allZero(&buffer[0].left, 2 * size_t(frames)) &&
        (stage1.sampleNumber == restingAt || restsInSilence())) {
        passSilence(stage1, frames);
        passSilence(stage2, frames);
        restingAt = stage1.sampleNumber;
        std::fill(buffer, buffer + frames, Stereo32{});
        return;
    }
    processEveryFrame(buffer, frames);
}

void TAVLimiter::processEveryFrame(Stereo32* buffer, int frames) {
    float lowestGain = 1.0f;
    for (int i = 0; i < frames; ++i) {
        const Stereo32 delayed = delayThrough(stage1, finiteOrSilent(buffer[i]));
        followGain(stage1, followPeak(stage1, MaxList(stage1)));
        const Stereo32 levelled = scaled(delayed, stage1.gain);
        adaptRelease(peakOf(levelled));

        const Stereo32 delayedAgain = delayThrough(stage2, levelled);
        followGain(stage2, followPeak(stage2, MaxList(stage2)));
        buffer[i] = withinFullScale(scaled(delayedAgain, stage2.gain));
        lowestGain = std::min({lowestGain, stage1.gain, stage2.gain});
    }
    if (lowestGain < kAudibleReduction) lightCountdown.store(kLightBlocks, std::memory_order_relaxed);
}

}  // namespace tonvaro
