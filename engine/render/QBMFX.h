#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/Stereo32.h"
#include "engine/core/one_filter_state.h"
#include "engine/render/TAVReverb.h"
#include "platform/Relaxed.h"
#include "platform/rt.h"

namespace tonvaro {

class QBDSP;

inline constexpr int kMfxTypeCount = 23;

// Display names of the master-effect types, by type number.
inline constexpr std::array<std::string_view, kMfxTypeCount> mfxNames = {
    "Off",        "Stereo Delay", "Tape Delay",  "High Pass Delay", "Reverb",      "Looper",
    "Pitch Looper", "Vinyl",      "Slicer",      "Saw Filter",      "LP Filter",   "HP Filter",
    "Peak Filter", "Decimator",   "Distortion",  "Chorus",          "Flanger",     "Flanger 180°",
    "Flanger XY", "Phaser",       "Phaser 180°", "Phaser XY",       "AutoPan"};

// The master effect the player performs from the XY pad: one of 22 types
// (0 is only the constructed state) processing the master-effect bus in
// place, faded in while held and out when released. Every line lives inside
// the object (about 3 MB), so nothing is allocated after construction.
class QBMFX {
public:
    static constexpr int kRingLength = 131072;
    static constexpr int kRingMask = kRingLength - 1;
    static constexpr int kShortLineLength = 1024;  // the flanger ring and the chorus line (front of ring A)
    static constexpr int kShortLineMask = kShortLineLength - 1;
    static constexpr int kCrossfadeLength = 16;
    static constexpr int kVinylRecordLength = 60000;  // frames the Vinyl records after a press
    // Swept filters are retuned when the sample counter's low five bits are
    // zero; the counter wraps well before it could overflow.
    static constexpr int32_t kRetuneMask = 31;
    static constexpr int32_t kSampleCounterMask = 0x3FFFFFFF;

    explicit QBMFX(QBDSP* engine);

    // Off only clears the held flag (the fade-out runs in `process`); on
    // starts the type unless it is already held.
    TONVARO_RT void setON(bool on);
    // Clears the lines, loop material and filter states the current type uses.
    TONVARO_RT void clearState();
    // Takes a new type (nothing when unchanged) and restarts a held effect
    // under it.
    TONVARO_RT void setEffectType(int32_t type);
    // Sets the current type's rate-dependent coefficients and start values.
    TONVARO_RT void initEffect();
    // Stores the pad position and maps it to the type's controls.
    TONVARO_RT void setXY(float x, float y);
    TONVARO_RT float currentX() const { return X; }
    TONVARO_RT float currentY() const { return Y; }
    // Whether the player holds the effect on.
    TONVARO_RT bool isOn() const { return effectOn; }
    // Follows a change of tempo, beat grid or sample rate.
    TONVARO_RT void tempoChanged();
    // Processes `frames` frames of the bus in place; type 0 (and any unknown
    // type) leaves it unchanged.
    TONVARO_RT void process(Stereo32* buffer, int frames);

    float delayRingA[kRingLength] = {};  // its front is also the Chorus line
    float delayRingB[kRingLength] = {};
    Stereo32 historyRing[kRingLength] = {};  // recent input for the loopers and the Vinyl
    Stereo32 loopBuffer[kRingLength] = {};   // the loopers' captured loop
    float feedback = 0;
    float feedbackTarget = 0;
    int32_t delayWrite = 0;    // masked when used
    float delayCurrent = 0;    // ring A's read offset: ring length minus the delay
    float delay2 = 0;          // ring B's read offset (High Pass Delay)
    float delayTarget = 0;     // the offset `delayCurrent` glides to
    Stereo32 flangerRing[kShortLineLength] = {};
    float phaserFeedbackL = 0, phaserFeedbackR = 0;  // the last notch outputs
    float decimatorCountdown = 0;
    float decimatorPeriod = 0;
    float heldSampleL = 0, heldSampleR = 0;
    one_filter_state filter1, filter2, filter3, filter4;
    one_filter_state clipFilters[8];  // the Distortion's up- and down-sampling sections
    float lfoRate = 0;  // phase increment per sample; the Pitch Looper's speed
    float depth = 0;    // modulation depth; the Pitch Looper's loop length
    float depthTarget = 0;
    int32_t position = 0;  // line write position, Looper play position, Vinyl history write position
    float lfoPhase = 0;    // cycles; the Pitch Looper's read phase; the beat-locked phase
    TAVReverb reverb;
    Relaxed<bool> effectOn;  // the player holds the effect on; the front panel shows it
    bool active = false;     // running or fading out
    float onGain = 0;        // ramps toward 1 while held, toward 0 after
    float wet = 0;
    float wetTarget = 0;
    // The delay or reverb type whose lines silence has left silent (-1:
    // none), and the run of silent input frames since they were last looked at.
    int32_t restingType = -1;
    int32_t silentFrames = 0;
    int32_t sampleCounter = 0;  // swept coefficients are refreshed when its low 5 bits are 0
    float vinylPosition = 0;    // read offset behind the vinyl base, in samples
    float vinylBase = 0;        // history write position at the press
    float vinylTarget = 0;      // the position the scratch follows
    float vinylGrabBase = 0;    // vinyl position when the scratch took over
    float vinylPressY = 0;
    float vinylSpeed = 0;
    float vinylDeceleration = 0;  // added to the speed each sample; 0 once the scratch runs
    int32_t vinylCountdown = 0;   // frames still to record after the press
    float filterDamping = 0;
    float filterFrequency = 0;
    float filterFrequencyTarget = 0;
    bool capturing = false;       // the loop buffer is being filled
    int32_t lengthExponent = 0;   // 1 to 4: loops of 2^(1 - exponent) beats
    int32_t beatCounter = 0;      // frames since the loop's beat started
    int32_t loopLength = 0;       // Looper loop, frames
    int32_t captureIndex = 0;     // masked when used
    int32_t historyIndex = 0;     // masked when used
    int32_t beatLength = 10000;   // frames per beat at the press
    int32_t captureRemaining = 0;
    bool crossfade = false;
    int32_t crossfadeIndex = 0;   // read position of the outgoing loop audio
    int32_t crossfadeCountdown = 0;
    int32_t phaseOffset = 0;      // frames since the last half beat at the press
    int32_t direction = 1;        // +1 forward, -1 reversed
    float beatRate = 1.0f;        // cycles per beat of the beat-locked types
    int32_t beatRateIndex = -1;   // -1 while no rate is committed
    float drive = 0;
    float X = 0, Y = 0;
    int32_t type = 0;
    QBDSP* engine;

private:
    // Frames in `beats` beats at the engine's tempo, beat grid and sample
    // rate, plus `offset`, truncated toward zero.
    TONVARO_RT int32_t beatSamples(float beats, double offset = 0) const;
    // The loop length exponent the pad's X selects, 1 to 4.
    TONVARO_RT int32_t exponentForX() const;
    // Aims the delay of types 1 and 2 at the pad's beat fraction, scaled.
    TONVARO_RT void setDelayTarget(float fractionScale);
    TONVARO_RT void startLooper();
    TONVARO_RT void startPitchLooper();
    TONVARO_RT void startVinyl();
    TONVARO_RT void setLooperXY();
    TONVARO_RT void setPitchLooperXY();
    TONVARO_RT void setVinylXY();
    // Starts the Looper's crossfade from the current play position while it
    // runs, and drops it otherwise.
    TONVARO_RT void startLooperCrossfade();
    // The Looper's play position re-phased to the beat counter.
    TONVARO_RT int32_t looperPhase() const;
    // Copies `count` history frames from `start` to the front of the loop buffer.
    TONVARO_RT void copyHistoryToLoop(int32_t start, int32_t count);
    // The Pitch Looper's playback speed for the pad's Y, 1 to 3.
    TONVARO_RT float pitchLooperSpeed() const;

    // Delays and the reverb ring on after a release; the Vinyl keeps
    // recording. The other types run only while active.
    TONVARO_RT bool processesWhileInactive() const { return (type >= 1 && type <= 4) || type == 7; }
    // Runs the current type's loop; each moves the on-gain by `gainStep`
    // per frame.
    TONVARO_RT void processType(Stereo32* buffer, int frames, float gainStep);

    // Delays and reverb.
    TONVARO_RT void processStereoDelay(Stereo32* buffer, int frames, float gainStep);
    TONVARO_RT void processTapeDelay(Stereo32* buffer, int frames, float gainStep);
    TONVARO_RT void processHighPassDelay(Stereo32* buffer, int frames, float gainStep);
    TONVARO_RT void processPlateReverb(Stereo32* buffer, int frames, float gainStep);
    // The per-frame move of the delay of types 1 and 2 over this block, and
    // where it lands.
    struct DelayGlide {
        float start, step, end;
    };
    TONVARO_RT DelayGlide glideDelay(int frames) const;
    // Silence into a delay or the reverb at rest leaves the bus as it is and
    // only moves positions, phases and ramps on. Whether the lines are at
    // rest is looked at after every kFramesBetweenRestChecks silent frames:
    // it reads all of them, which must cost little against the frames between.
    static constexpr int32_t kFramesBetweenRestChecks = 16384;
    TONVARO_RT bool restsInSilence() const;
    TONVARO_RT void passSilence(int frames);
    TONVARO_RT void followSilence(bool silentIn, int frames);

    // Loopers and the Vinyl.
    TONVARO_RT void recordHistory(const Stereo32* buffer, int frames);
    TONVARO_RT void processLooper(Stereo32* buffer, int frames, float gainStep);
    TONVARO_RT void processPitchLooper(Stereo32* buffer, int frames, float gainStep);
    TONVARO_RT void processVinyl(Stereo32* buffer, int frames, float gainStep);
    // The Looper's next play position, wrapped into the loop.
    TONVARO_RT int32_t wrapIntoLoop(int32_t playPosition) const;
    // The Vinyl's record position for this frame: slowing down, or following
    // the scratch.
    TONVARO_RT void moveVinyl();

    // Beat-locked types: the LFO phase is pulled to the sequencer's beat.
    TONVARO_RT void processSlicer(Stereo32* buffer, int frames, float gainStep);
    TONVARO_RT void processSawFilter(Stereo32* buffer, int frames, float gainStep);
    TONVARO_RT void processAutoPan(Stereo32* buffer, int frames, float gainStep);
    // The per-frame phase increment that brings the LFO phase to the beat
    // phase at the block's end; commits a new rate once its phase meets the
    // running one.
    TONVARO_RT float lockToBeat(int frames, int32_t rateIndex);
    TONVARO_RT void retuneSawFilter(float phase);

    // Filters and distortion.
    TONVARO_RT void processResonantFilter(Stereo32* buffer, int frames, float gainStep);
    TONVARO_RT void processDecimator(Stereo32* buffer, int frames, float gainStep);
    TONVARO_RT void processDistortion(Stereo32* buffer, int frames, float gainStep);
    // Retunes filters 3 and 4 from the filter frequency, damping limited.
    TONVARO_RT void tuneSweptFilters(float frequency);
    // The per-frame step of the filter frequency toward its target over this
    // block, by the glide rule.
    TONVARO_RT float glideFilterFrequency(int frames) const;

    // Chorus, flangers and phasers.
    TONVARO_RT void processChorus(Stereo32* buffer, int frames, float gainStep);
    TONVARO_RT void processFlanger(Stereo32* buffer, int frames, float gainStep);
    TONVARO_RT void processFlangerXY(Stereo32* buffer, int frames, float gainStep);
    TONVARO_RT void processPhaser(Stereo32* buffer, int frames, float gainStep);
    TONVARO_RT void retunePhaser();
    // One flanger line frame: writes the input with the high-passed feedback of
    // the delayed frame `delayed`.
    TONVARO_RT void feedFlanger(int32_t j, Stereo32 in, Stereo32 delayed);
};

}  // namespace tonvaro
