#include <algorithm>
#include <cmath>

#include "engine/core/QBDSP.h"
#include "engine/render/QBMFX.h"
#include "engine/render/EffectDsp.h"

// The master effect's types that replay recent audio: the Looper, the Pitch
// Looper and the Vinyl.

namespace tonvaro {

using namespace effect_dsp;

namespace {

Stereo32 scaled(Stereo32 v, float gain) { return {v.left * gain, v.right * gain}; }

// The effect's frame faded in by `gain` over the input frame.
Stereo32 blend(Stereo32 effect, Stereo32 input, float gain) {
    return {effect.left * gain + input.left * (1.0f - gain), effect.right * gain + input.right * (1.0f - gain)};
}

// Fades a loop's first and last 8 frames against clicks at the wrap.
float edgeFade(float positionInLoop, float loopFrames) {
    constexpr float kEdge = 8.0f;
    if (positionInLoop < kEdge) return positionInLoop / kEdge;
    if (positionInLoop > loopFrames - kEdge) return (loopFrames - positionInLoop) / kEdge;
    return 1.0f;
}

}  // namespace

// Looper press: forward, the loop starts at the last half beat and goes on
// capturing live; reversed, the beat that ended at that point is copied
// whole and played backwards at once.
void QBMFX::startLooper() {
    double beatPhase = engine->beatPhaseBegin;
    if (beatPhase >= 0.5) beatPhase -= 0.5;
    phaseOffset = beatSamples(float(beatPhase));
    captureIndex = 0;
    lengthExponent = exponentForX();
    beatLength = beatSamples(1.0f);
    loopLength = beatSamples(std::exp2(float(1 - lengthExponent)));
    captureRemaining = beatLength;
    capturing = true;
    direction = Y >= 0.5f ? -1 : 1;
    crossfade = false;
    if (direction > 0) {
        copyHistoryToLoop(historyIndex - phaseOffset, phaseOffset);
        beatCounter = position = captureIndex = phaseOffset;
        captureRemaining = beatLength - phaseOffset;
    } else {
        phaseOffset = std::max(phaseOffset, 0);
        copyHistoryToLoop(historyIndex - beatLength - phaseOffset, beatLength);
        capturing = false;
        beatCounter = phaseOffset;
        position = -phaseOffset;
    }
}

// Loop indices wrap at the buffer's length, so copying more than one buffer
// would only write the same frames again.
void QBMFX::copyHistoryToLoop(int32_t start, int32_t count) {
    count = std::min(count, kRingLength);
    for (int32_t k = 0; k < count; ++k) loopBuffer[k & kRingMask] = historyRing[(start + k) & kRingMask];
}

void QBMFX::setLooperXY() {
    int32_t exponent = exponentForX();
    if (exponent != lengthExponent) {
        lengthExponent = exponent;
        loopLength = beatSamples(std::exp2(float(1 - lengthExponent)));
        startLooperCrossfade();
        position = looperPhase();
    }
    int32_t newDirection = Y >= 0.5f ? -1 : 1;
    if (newDirection != direction) {
        direction = newDirection;
        startLooperCrossfade();
        position = direction < 0 ? -looperPhase() : looperPhase();
    }
}

void QBMFX::startLooperCrossfade() {
    crossfade = active;
    if (!active) return;
    crossfadeIndex = position;
    crossfadeCountdown = kCrossfadeLength;
}

// The beat counter modulo the loop length, so that a shorter loop stays in
// phase with the beat (a modulo of the beat divided by the exponent would
// drift off the 1/4 and 1/8 beat loops).
int32_t QBMFX::looperPhase() const {
    if (loopLength <= 0) return 0;
    int32_t phase = beatCounter % loopLength;
    return phase < 0 ? phase + loopLength : phase;
}

void QBMFX::startPitchLooper() {
    lfoPhase = 0.0f;
    captureIndex = 0;
    lengthExponent = exponentForX();
    beatLength = beatSamples(1.0f);
    depth = float(beatSamples(std::exp2(float(1 - lengthExponent))));
    captureRemaining = beatLength;
    capturing = true;
    crossfade = false;
    lfoRate = 1.0f;
}

void QBMFX::setPitchLooperXY() {
    int32_t exponent = exponentForX();
    if (exponent != lengthExponent) {
        lengthExponent = exponent;
        depth = float(beatSamples(std::exp2(float(1 - lengthExponent))));
    }
    if (!capturing) lfoRate = pitchLooperSpeed();
}

float QBMFX::pitchLooperSpeed() const { return 1.0f + 3.333f * std::clamp(Y - 0.4f, 0.0f, 1.0f); }

// Vinyl press: the record starts slowing down, faster the further left X is,
// and the history records what follows.
void QBMFX::startVinyl() {
    vinylCountdown = kVinylRecordLength;
    vinylBase = float(position);
    vinylTarget = vinylPosition = 0.0f;
    vinylPressY = Y;
    vinylSpeed = 1.0f;
    vinylDeceleration = -((1.0f - X) * (1.0f - X) * 0.00016f + 0.000013f);
    clearFilter(filter1);
}

// Moving Y more than 0.05 away from the press hands the record to the
// scratch, which never reaches ahead of what was recorded since the press.
void QBMFX::setVinylXY() {
    if (vinylDeceleration != 0.0f && std::fabs(Y - vinylPressY) > 0.05f) {
        vinylSpeed = vinylDeceleration = 0.0f;
        vinylGrabBase = vinylPosition;
        filter1.LP = vinylPosition;
    }
    vinylTarget = std::min((Y - vinylPressY) * 30000.0f + vinylGrabBase, float(kVinylRecordLength - vinylCountdown));
}


// While inactive the Looper only keeps the history it will loop from.
void QBMFX::recordHistory(const Stereo32* buffer, int frames) {
    for (int k = 0; k < frames; ++k) {
        historyRing[historyIndex & kRingMask] = buffer[k];
        historyIndex = (historyIndex + 1) & kRingMask;
    }
}

// A play position moved into 0 .. loop length - 1; a reversed start, a
// re-phasing or a shortened loop may have left it outside.
int32_t QBMFX::wrapIntoLoop(int32_t playPosition) const {
    if (loopLength <= 0) return 0;
    if (playPosition >= loopLength) {
        playPosition -= loopLength;
    } else if (playPosition < 0) {
        playPosition += loopLength;
    }
    if (playPosition >= 0 && playPosition < loopLength) return playPosition;
    playPosition %= loopLength;
    return playPosition < 0 ? playPosition + loopLength : playPosition;
}

void QBMFX::processLooper(Stereo32* buffer, int frames, float gainStep) {
    float gain = onGain;
    for (int k = 0; k < frames; ++k) {
        const Stereo32 input = buffer[k];
        historyRing[historyIndex & kRingMask] = input;
        historyIndex = (historyIndex + 1) & kRingMask;
        if (capturing) {
            loopBuffer[captureIndex & kRingMask] = input;
            captureIndex = (captureIndex + 1) & kRingMask;
            if (effectOn) --captureRemaining;
            if (captureRemaining < 1) capturing = false;
        }

        Stereo32 v = loopBuffer[position & kRingMask];
        if (crossfade) {
            const float w = float(kCrossfadeLength - crossfadeCountdown) / float(kCrossfadeLength);
            const Stereo32 outgoing = loopBuffer[crossfadeIndex & kRingMask];
            v = {v.left * w + outgoing.left * (1.0f - w), v.right * w + outgoing.right * (1.0f - w)};
            if (++crossfadeIndex >= loopLength) crossfadeIndex = 0;
            crossfade = crossfadeCountdown > 1;
            --crossfadeCountdown;
        }
        position = wrapIntoLoop(position + direction);
        v = scaled(v, edgeFade(float(position), float(loopLength)));

        buffer[k] = blend(v, input, gain);
        if (++beatCounter >= beatLength) beatCounter = 0;
        gain += gainStep;
    }
}

// Plays the loop at the speed while the capture runs on at 1; the speed
// follows Y once the capture ends or the read phase first wraps.
void QBMFX::processPitchLooper(Stereo32* buffer, int frames, float gainStep) {
    float gain = onGain;
    for (int k = 0; k < frames; ++k) {
        const Stereo32 input = buffer[k];
        if (capturing) {
            loopBuffer[captureIndex & kRingMask] = input;
            captureIndex = (captureIndex + 1) & kRingMask;
            if (effectOn) --captureRemaining;
            if (captureRemaining < 1) {
                capturing = false;
                lfoRate = pitchLooperSpeed();
            }
        }

        Stereo32 v = readFractional(loopBuffer, kRingMask, lfoPhase);
        lfoPhase += lfoRate;
        if (depth < 1.0f) {
            lfoPhase = 0.0f;  // no loop to play: a zero length must not stall the block
        } else if (lfoPhase >= depth) {
            if (capturing) lfoRate = pitchLooperSpeed();
            lfoPhase = std::fmod(lfoPhase, depth);
        }
        v = scaled(v, edgeFade(lfoPhase, depth));

        buffer[k] = blend(v, input, gain);
        gain += gainStep;
    }
}

void QBMFX::moveVinyl() {
    if (vinylDeceleration != 0.0f) {
        vinylPosition += vinylSpeed;
        vinylSpeed += vinylDeceleration;
        vinylTarget = vinylPosition;
        if (vinylSpeed < 0.0001f) {  // stopped: the scratch takes over from here
            vinylSpeed = vinylDeceleration = 0.0f;
            vinylGrabBase = filter1.LP = vinylPosition;
        }
    } else {
        doubleFilterStep(filter1, vinylTarget);  // the record follows the pad smoothly
        vinylPosition = filter1.LP;
    }
}

// Records what follows a press, plays it back from the press on at the
// slowing (or scratched) speed, through a DC blocker per channel (filter 3
// and 4 keep the previous output of their integrator in HP).
void QBMFX::processVinyl(Stereo32* buffer, int frames, float gainStep) {
    float gain = onGain;
    for (int k = 0; k < frames; ++k) {
        const Stereo32 input = buffer[k];
        if (vinylCountdown > 0) {
            historyRing[position & kRingMask] = input;
            position = (position + 1) & kRingMask;
            if (effectOn) --vinylCountdown;
        }
        moveVinyl();
        // One frame behind the position, so that at full speed the record
        // plays the frame just recorded rather than one not yet written.
        const Stereo32 v = readFractional(historyRing, kRingMask, double(vinylBase) + vinylPosition - 1.0);

        const float left = v.left + filter3.D * filter3.HP;
        const float right = v.right + filter4.D * filter4.HP;
        const Stereo32 out = {left - filter3.HP, right - filter4.HP};
        filter3.HP = left;
        filter4.HP = right;

        buffer[k] = blend(out, input, gain);
        gain += gainStep;
    }
}

}  // namespace tonvaro
