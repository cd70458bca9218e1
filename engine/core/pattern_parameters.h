#pragma once

#include <cstdint>

#include "platform/Relaxed.h"

namespace tonvaro {

inline constexpr int kPatternValueSlots = 22;

// The current pattern's settings. Fields marked "param a" hold the typed value
// of pattern parameter a.
struct pattern_parameters {
    float patternGainNormalized = 0, patternGain = 1.0f, patternGainCurrent = 1.0f;  // param 1024
    float tempo = 0, swing = 0;  // params 1038, 1039
    int32_t patternLength = 1;   // param 1033, bars
    int32_t key = 0, scale = 0, chordset = 0;  // params 1034, 1035, 1037
    int32_t mfxType = 0;         // param 1025
    float mfxX = 0, mfxY = 0;    // params 1028, 1029
    int32_t mfxHold = 0, mfxIsOn = 0;  // params 1026, 1027
    int32_t sendfxType = 0;      // param 1030
    float sendfxParam = 0, sendfxLevelNormalized = 0, sendfxLevel = 0;  // params 1031, 1032, derived level
    Relaxed<uint32_t> playMask;  // parts that play; cleared by the user interface after showing it
    Relaxed<uint8_t> jumpmask[16];  // pending jump marks, set by the front panel
    int32_t jumpcursor = 0;
    int64_t lastjumptime = 0;
    Relaxed<int32_t> syncBeatsNow;  // re-align the part cursors after the next sequencer stage
    int32_t ritmBase = 0;        // param 1036
    int32_t beatsPerBar = 4;
    int64_t stepsPerBeat = 4, stepsPerBar = 16;
    Relaxed<double> beatCoeff{1.0};  // 4 / stepsPerBeat; loaders read it to time background modulators
    int32_t metronomeOffset = -1, metronomeSampleCount = 0, metronomeOctave = 0;
    Relaxed<int32_t> metronomePrecount;  // count-in beats left, set by the front panel
    int32_t arpPattern = 0, arpMode = 0, arpOctave = 0, arpRepeat = 0;  // params 1040-1043
    int32_t chainTo = 0, chainRepeat = 0;  // params 1044, 1045
    int32_t pass = 0;
    Relaxed<float> patternParameterValues[kPatternValueSlots];
};

}  // namespace tonvaro
