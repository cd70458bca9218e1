#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "engine/core/QBDSP.h"
#include "engine/core/one_filter_state.h"
#include "platform/rt.h"

namespace tonvaro {

inline constexpr int kIfxTypeCount = 34;

// Display names of the insert-effect types, by type number.
inline constexpr std::array<std::string_view, kIfxTypeCount> ifxNames = {
    "Punch",          "Overdrive",        "Distortion",       "Decimator",         "Bit Crusher",
    "Ring Modulator", "Low EQ",           "Mid EQ",           "High EQ",           "Exciter",
    "Low Pass Filter", "High Pass Filter", "Peaking Filter",  "Talk Filter",       "Delay 1/4",
    "Delay 3/16",     "Delay 1/8",        "Delay 1/16",       "Delay 1/32",        "Single Delay",
    "Free Delay",     "Pitch Shifter",    "Chorus",           "Flanger LFO",       "Flanger Manual +",
    "Flanger Manual −", "Phaser 1",       "Phaser 2",         "Phaser Manual",     "Tremolo",
    "Slicer",         "Saw Slicer",       "Off Beater",       "Sidechainer"};

// A part's insert effect: a mono effect of one of 34 types that processes the
// part's signal in place once per block, switched on and off and shaped by
// one edit value. Type 0 ("Punch") is applied at note start, not here. The
// effect holds every type's state at once, including a 131072-sample delay
// ring, so switching types never allocates.
class QBIFX {
public:
    static constexpr int kDelayRingLength = 131072;
    static constexpr int kDelayRingMask = kDelayRingLength - 1;
    static constexpr int kShortRingLength = 1024;  // the front of the delay ring, for the short delays
    static constexpr int kShortRingMask = kShortRingLength - 1;

    // A biquad's coefficients, divided by a0, and its input and output history.
    struct Biquad {
        float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };

    QBIFX(QBDSP* engine, int32_t part);

    // Takes a new type: its coefficients, a cleared state, and the edit
    // target applied at once (no ramp from the old type's edit).
    TONVARO_RT void setEffectType(int32_t type);
    // Sets the type's fixed and tempo-dependent coefficients.
    TONVARO_RT void initEffect();
    // Clears the delay, filter and phase state the current type uses.
    TONVARO_RT void clearState();
    // Stores the edit value and derives the type's edit-dependent coefficients.
    TONVARO_RT void setEdit(float edit);
    // Follows a change of tempo, beat grid or sample rate without clearing.
    TONVARO_RT void tempoChanged();
    // Switching on starts the type from a cleared state.
    TONVARO_RT void setFXON(bool on);
    // "Insert FX Edit" as given (not clamped); a value that is not a number
    // or infinite is ignored, as it would stall the edit ramp for good.
    TONVARO_RT void setEditTarget(float target) {
        if (std::isfinite(target)) editTarget = target;
    }
    // Once per block, before `process`: the edit points of the block, a ramp
    // from editCurrent to editTarget over the engine's envelope grid, clamped
    // to 0..1. editMoving tells whether the edit changes in this block.
    TONVARO_RT void renderEdit();
    // Processes `count` samples in place: types 10 to 13 the part's signal at
    // twice the output rate, the others at the output rate. Type 0, an effect
    // that is off and an unknown type leave the samples unchanged.
    TONVARO_RT void process(float* samples, int count);

    int32_t effectType = 0;
    one_filter_state driveChain[4];  // the Distortion and Exciter clip chain; F and D never change
    float editApplied = 0;           // the last value given to setEdit
    float editCurrent = 0;           // the smoothed edit at the end of the last block
    float editTarget = 0;            // "Insert FX Edit", unclamped
    float drive = 1.0f;
    int32_t effectOn = 0;
    int32_t holdCounter = 0, holdLength = 0;  // Decimator
    float crushLevels = 0;                    // Bit Crusher
    float heldSample = 0;                     // Decimator
    float lfoPhase = 0, lfoIncrement = 0;     // cycles or beats, and their increment per sample
    float sliceRate = 1.0f;                   // Slicers: slices per beat in force
    int32_t sliceDivision = -1;               // Slicers: the division in force, -1 none yet
    one_filter_state filter1, filter2;
    Biquad eqBiquad;
    float delayRing[kDelayRingLength] = {};
    int32_t delayWrite = 0;   // masked when used
    float wetLevel = 0;
    int32_t delayLength = 0;  // tempo delays' read offset: ring length minus the delay
    float delayPosition = 0, delayTarget = 0;  // gliding read or sweep position
    float modRate = 0, modDepth = 0;
    uint16_t shortWrite = 0;  // masked when used
    float modPhase = 0;
    float feedbackLevel = 0;
    uint16_t sampleCounter = 0;  // paces coefficient updates
    float lastNotch = 0;         // phaser feedback
    float editPoints[kEnvelopePoints] = {};  // this block's edit values, iEU + 1 of them
    int32_t editMoving = 0;
    int32_t partIndex;
    QBDSP* engine;

private:
    // Edit path. Positions count half-samples of the output rate, so sample j
    // of the output-rate signal is at 2j and of the double-rate signal at j.
    TONVARO_RT float editAt(float position) const;
    // setEdit, skipped when the value is the one applied last.
    TONVARO_RT void applyEdit(float edit);
    // The block's edit when it does not move: the target within 0..1.
    TONVARO_RT void applyRestingEdit();
    // The usual rule: true when the edit must be looked up at every sample;
    // otherwise the resting edit has been applied for the whole block.
    TONVARO_RT bool editFollowsEverySample();

    // Types of the drive, tone and filter family (1 to 13).
    TONVARO_RT void processOverdrive(float* samples, int count);
    TONVARO_RT void processDistortion(float* samples, int count);
    TONVARO_RT void processDecimator(float* samples, int count);
    TONVARO_RT void processBitCrusher(float* samples, int count);
    TONVARO_RT void processRingModulator(float* samples, int count);
    TONVARO_RT void processEq(float* samples, int count);
    TONVARO_RT void processExciter(float* samples, int count);
    TONVARO_RT void processFilter(float* samples, int count);
    TONVARO_RT float driveChainResult(float input);
    // Types locked to an LFO or the beat (29 to 33).
    TONVARO_RT void processTremolo(float* samples, int count);
    TONVARO_RT void processSlicer(float* samples, int count);
    TONVARO_RT void processBeatGain(float* samples, int count);
    // Types on the delay ring (14 to 25) and the phasers (26 to 28).
    TONVARO_RT void processTempoDelay(float* samples, int count);
    TONVARO_RT void processFreeDelay(float* samples, int count);
    TONVARO_RT void processPitchShifter(float* samples, int count);
    TONVARO_RT void processChorus(float* samples, int count);
    TONVARO_RT void processFlangerLfo(float* samples, int count);
    TONVARO_RT void processFlangerManual(float* samples, int count);
    TONVARO_RT void processPhaser(float* samples, int count);
    // The per-sample step that glides delayPosition to delayTarget and stops there.
    TONVARO_RT float glideStep(int count, float limit) const;
    TONVARO_RT void glide(float& step);

    // Samples in n sixtieths of a beat (60 is one beat) at the engine's
    // tempo, beat grid and sample rate, plus `offset`, truncated toward zero.
    int32_t beatSamples(double sixtieths, double offset = 0) const;
    int32_t tempoDelaySamples() const;
    void setTempoDelay(int32_t delaySamples) { delayLength = kDelayRingLength - delaySamples; }
    void setDelayFeedback(float edit);
    void setEqCoefficients(float edit);
    void clearFilterStates();
    void clearDelayRing();
};

}  // namespace tonvaro
