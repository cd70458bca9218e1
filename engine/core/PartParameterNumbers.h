#pragma once

#include <cstdint>

namespace tonvaro {

// Numbers n (1-48) of the part parameters, the same set in each of the 16
// parts: the address of part p's parameter is partParamAddress(p, n), and its
// plain value is partParameterValues[n] of the part record. Names follow the
// rows of QBPartParameterList.
inline constexpr int32_t kPartType = 1;          // "Part type": what sounds (PartTypes.h)
inline constexpr int32_t kPartEdit1 = 2;         // "Osc Edit 1"
inline constexpr int32_t kPartEdit2 = 3;         // "Osc Edit 2"
inline constexpr int32_t kPartPitch = 4;         // "Osc Pitch"
inline constexpr int32_t kPartLevel = 5;         // "Part Level"
inline constexpr int32_t kPartPan = 6;           // "Part Pan"
inline constexpr int32_t kPartAttack = 7;        // "Attack"
inline constexpr int32_t kPartDecay = 8;         // "Decay"
inline constexpr int32_t kPartSustain = 9;       // "Sustain"
inline constexpr int32_t kPartRelease = 10;      // "Release"
inline constexpr int32_t kPartAmpEG = 11;        // "Amp EG"
inline constexpr int32_t kPartCutoff = 12;       // "Filter Cutoff"
inline constexpr int32_t kPartReso = 13;         // "Filter Reso"
inline constexpr int32_t kPartFilterEnv = 14;    // "Filter Env"
inline constexpr int32_t kPartFilterType = 15;   // "Filter type"
inline constexpr int32_t kPartModType = 16;      // "Mod type"
inline constexpr int32_t kPartModSpeed = 17;     // "Mod Speed"
inline constexpr int32_t kPartModDepth = 18;     // "Mod Depth"
inline constexpr int32_t kPartIfxType = 19;      // "IFX type"
inline constexpr int32_t kPartIfxOn = 20;        // "Insert FX"
inline constexpr int32_t kPartIfxEdit = 21;      // "Insert FX Edit"
inline constexpr int32_t kPartMfxOn = 22;        // "Pass thru MFX"
inline constexpr int32_t kPartSend = 23;         // "Send FX Amount"
inline constexpr int32_t kPartGlide = 24;        // "Glide"
inline constexpr int32_t kPartPolyphony = 25;    // "Part Polyphony"
inline constexpr int32_t kPartColor = 26;        // "Part color"
inline constexpr int32_t kPartMute = 27;         // "Part mute"
inline constexpr int32_t kPartLastStep = 28;     // "Last step"
inline constexpr int32_t kPartShift = 29;        // "Part shift"
inline constexpr int32_t kPartVelocity = 30;     // "Part velocity"
inline constexpr int32_t kPartNoteLength = 31;   // "Part note length"
inline constexpr int32_t kPartAutoType = 32;     // "Automation type": 0 smooth, 1 stepped
inline constexpr int32_t kPartMuteGroup = 33;    // "Mute group"
inline constexpr int32_t kPartExclusiveGroup = 34;  // "Exclusive group"
inline constexpr int32_t kPartBeats = 35;        // "Sample beats"
inline constexpr int32_t kPartRepitch = 36;      // "Sample repitch"
inline constexpr int32_t kPartLoop = 37;         // "Sample loop"
inline constexpr int32_t kPartEditKnobs = 38;    // "Edit knobs": the edit knobs set the sample region
inline constexpr int32_t kPartReverse = 39;      // "Reverse"
inline constexpr int32_t kPartGroove = 40;       // "Groove"
inline constexpr int32_t kPartGrooveTime = 41;   // "Groove Time"
inline constexpr int32_t kPartGrooveVel = 42;    // "Groove Vel"
inline constexpr int32_t kPartRandomVel = 43;    // "Random Vel"
inline constexpr int32_t kPartPadVelocity = 44;  // "Pad Velocity"
inline constexpr int32_t kPartHaasDelay = 45;    // "Haas Delay"
inline constexpr int32_t kPartMicroScale = 46;   // "Micro scale"
inline constexpr int32_t kPartMicroRootKey = 47;   // "Micro root key"
inline constexpr int32_t kPartMicroRootNote = 48;  // "Micro root note"

// While the slice editor is open the first three edit knobs move the current
// slice instead of these parameters; the knobs keep the parameters' numbers.
inline constexpr int32_t kSliceStartKnob = kPartEdit1;
inline constexpr int32_t kSliceLengthKnob = kPartEdit2;
inline constexpr int32_t kSlicePitchKnob = kPartPitch;

}  // namespace tonvaro
