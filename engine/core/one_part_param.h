#pragma once

#include <cstdint>

#include "engine/core/one_note.h"
#include "engine/core/one_osc_setup.h"
#include "platform/Relaxed.h"

namespace tonvaro {

struct one_cached_sample;
class QBIFX;
class QBMOD;
class QBATM;
class QBHAAS;

inline constexpr int kStepsPerPart = 128;  // 8 bars of 16 steps
inline constexpr int kPartValueSlots = 64;

// One part of a pattern. Fields marked "param n" hold the typed value of part
// parameter n; `partParameterValues` holds every parameter as a plain float
// for the user interface.
struct one_part_param {
    int32_t partType = 0;  // param 1
    char label[10] = {};
    one_cached_sample* sample = nullptr;
    one_slice slices[16] = {};
    int32_t loop = 0, repitch = 0, beats = 0, editKnobsMode = 0, sampleReverse = 0;  // params 37, 36, 35, 38, 39
    int32_t partNumber = 0;
    one_note notes[kStepsPerPart] = {};
    int32_t lastStep = 16;  // param 28
    int32_t color = 0;      // param 26
    Relaxed<int32_t> muted = 0;  // param 27: the panel toggles it while the render thread reads it
    double cursor = 0;      // play position in steps within the bar
    uint64_t cursor_page = 0;
    float partEdit1 = 0, partEdit2 = 0, pitch = 0;  // params 2, 3, 4
    one_osc_setup oscSetup[2] = {};
    int32_t ampEG = 0;  // param 11
    float attack = 0, attackSpeed = 0, attackMax = 0;
    float decay = 0, decaySpeed = 0, decayMax = 0;
    float sustain = 0;
    float release = 0, releaseSpeed = 0, releaseMax = 0;
    int32_t modType = 0;  // param 16
    float modFreq = 0, modDepth = 0;  // params 17, 18
    int32_t octave = 0;
    int32_t polyphonic = 0;  // param 25
    float partGainNormalized = 0, partGain = 0, partGainCurrent = 0;  // param 5, derived gain, glided gain
    float pan = 0, pan_current = 0;  // param 6, glided pan
    float filterVolumeCorrector = 1.0f;
    float portamentoTime = 0;  // param 24
    int32_t previousNote = -1;  // none yet: the first note does not glide
    int32_t ifxON = 0, ifxType = 0;  // params 20, 19
    float ifxEdit = 0;               // param 21
    uint32_t filterType = 0;         // param 15
    float filterEnv = 0, filterCutoff = 0, filterQ = 0;  // params 14, 12, 13
    float Q_PRECOMPUTED = 0;
    float XFM = 0, xfm_current = 0, PW = 0, pw_current = 0;
    float noiseLP_F = 0, noiseLP_D = 0, noiseHP_F = 0, noiseHP_D = 0;
    QBIFX* insertFX = nullptr;
    QBMOD* modulator = nullptr;
    QBATM* automator = nullptr;
    QBHAAS* haasFX = nullptr;
    float timeShift = 0, noteLength = 0;  // params 29, 31
    int32_t velocity = 0, autoType = 0, mfxON = 0;  // params 30, 32, 22
    float sendAmountNormalized = 0, sendAmount = 0;  // param 23, derived send gain
    int32_t muteGroup = 0, exclusiveGroup = 0;  // params 33, 34
    int32_t origWave = 0, origFilter = 0, origIFX = 0, origModulator = 0;
    Relaxed<float> partParameterValues[kPartValueSlots];
    int32_t grooveType = 0;  // param 40
    float grooveAmount_time = 0, grooveAmount_vel = 0, random_vel = 0;  // params 41-43
    int32_t velopads = 0, haasdelay = 0;  // params 44, 45
    int32_t steppedChange = 0;
    int32_t condition = 0;
    uint64_t presetID = 0;
    int32_t microtonal = 0, microrootkey = 0, microrootnote = 0;  // params 46-48
};

}  // namespace tonvaro
