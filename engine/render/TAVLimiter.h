#pragma once

#include <atomic>
#include <cstdint>

#include "engine/core/Stereo32.h"
#include "platform/rt.h"

namespace tonvaro {

class QBDSP;

// The master look-ahead peak limiter: two cascaded stages, a slow one with a
// 48-frame look-ahead and an adaptive release, then a fast one with a
// 16-frame look-ahead, so the output is delayed by 64 frames. Each stage
// follows the peak of its look-ahead window with a sliding-window maximum,
// smooths it and averages the last few smoothed peaks into a gain. All
// buffers are fixed-size members.
class TAVLimiter {
public:
    static constexpr int kRingLength = 256;  // ring positions are uint8 and wrap by themselves
    static constexpr int kWindowQueueCapacity = 64;  // at least the longest look-ahead + 1
    static constexpr int kWindowQueueMask = kWindowQueueCapacity - 1;

    // One limiter stage.
    struct Stage {
        Stereo32 lookAheadRing[kRingLength] = {};
        uint8_t ringPosition = 0;
        float peakRing[kRingLength] = {};
        uint8_t peakPosition = 0;
        float peakSum = 0;        // sum of the last `window` entries of the peak ring, re-added
                                  // exactly each time the peak position wraps, so it cannot drift
        float gain = 1.0f;        // at most 1
        float threshold = 1.0f;   // the level the stage holds the output to
        uint8_t lookAhead = 0;    // delay in frames, also the peak window's length
        int32_t window = 0;       // smoothed peaks averaged into the gain
        float smoothing = 0;      // one-pole coefficient of the peak follower
        float release = 0;        // gain added per frame while the gain recovers
        uint64_t sampleNumber = 0;  // frames seen by the window maximum
        // Sample numbers of decreasing peaks inside the window, oldest first,
        // kept in a fixed ring (indices masked).
        uint64_t windowQueue[kWindowQueueCapacity] = {};
        int32_t windowQueueFront = 0;
        int32_t windowQueueSize = 0;
    };

    // Blocks the panel's limiter light stays on after one that reduced the gain.
    static constexpr int32_t kLightBlocks = 2;
    // Set to kLightBlocks after each block in which either stage held the
    // gain audibly down; the panel counts it down once a frame and lights
    // while it is above zero. Written by the render thread, counted down by
    // the main thread: relaxed, a late or lost count only moves the light by
    // a frame.
    std::atomic<int32_t> lightCountdown{0};

    explicit TAVLimiter(QBDSP* engine);

    // Clears both stages' look-ahead and peak rings with their positions, the
    // peak sums and the window queues, and sets both gains back to 1. The
    // adaptive release of the first stage keeps its value.
    TONVARO_RT void resetLimiter();

    // Limits `frames` frames in place, 64 frames late, every sample within
    // -1..1. Samples that are not finite enter as silence, so that one bad
    // frame cannot poison the peak sums for good.
    TONVARO_RT void processLimiter(Stereo32* buffer, int frames);
    // The same, every frame through both stages: what `processLimiter` stands
    // for when silence meets a limiter at rest.
    TONVARO_RT void processEveryFrame(Stereo32* buffer, int frames);
    // Whether silence in would leave the limiter as it is but for its
    // positions and sample numbers, and give silence out: the look-ahead
    // empty, every smoothed peak settled, the gains and the release steady.
    TONVARO_RT bool restsInSilence() const;

    Stage stage1;
    Stage stage2;
    // Bounds and steps of the first stage's adaptive release.
    float releaseFloor = 0.0000007f;
    float releaseCeiling = 0.00005f;
    float releaseRise = 0.0000000005f;
    float releaseFall = 0.0000005f;
    QBDSP* engine;
    // The first stage's sample number while the limiter is known to be at
    // rest: silence leaves it at rest, so the check is not repeated.
    uint64_t restingAt = UINT64_MAX;

private:
    TONVARO_RT static void reset(Stage& stage);
    // Writes a frame into the stage's look-ahead ring and returns the frame
    // leaving it, `lookAhead` frames older.
    TONVARO_RT static Stereo32 delayThrough(Stage& stage, Stereo32 frame);
    // The sliding-window maximum over the stage's last `lookAhead` frames,
    // never below the threshold; called once per frame after delayThrough.
    TONVARO_RT static float MaxList(Stage& stage);
    // Smooths the window peak into the peak ring and returns the gain that
    // the average of the last `window` smoothed peaks asks for.
    TONVARO_RT static float followPeak(Stage& stage, float windowPeak);
    // Drops the gain to a lower target at once, else recovers by `release`.
    TONVARO_RT static void followGain(Stage& stage, float target);
    // The first stage's release slows while its output still overshoots.
    TONVARO_RT void adaptRelease(float outputPeak);
    TONVARO_RT static bool stageRestsInSilence(const Stage& stage);
    // What `frames` frames of silence do to a limiter at rest.
    TONVARO_RT static void passSilence(Stage& stage, int frames);
};

}  // namespace tonvaro
