/*
 * Holds the global settings as one flat block of four-byte words, each starting at zero. Position
 * is part of the contract, so the checks after the struct stop the build when its size or the
 * place of the song mode word changes.
 */
#pragma once

#include <cstddef>
#include <cstdint>

namespace tonvaro {

// The global settings, mirroring the global parameters: 58 words in this
// order. Fields without a parameter row are written directly.
struct global_settings {
    // Only int32_t and float are used, both four bytes wide, so no padding shifts the word
    // numbers.
    int32_t SOctave = 0, SScaleOctaves = 0;
    float SMasterVolume = 0, SMetroVolume = 0;
    int32_t SAnimation = 0, SMetronome = 0, SQuantize = 0, SLimiter = 0, SPatLock = 0, SSampleRate = 0,
            SBufferSize = 0, SBackgroundMode = 0, SBackgroundTimer = 0, SVirtualMidiIn = 0, SVirtualMidiOut = 0,
            SMidiMode = 0, SMidiKnobMode = 0, SMidiInChannel = 0, SPadLabels = 0, SMidiCCSend = 0, SRelativeMidi = 0,
            SFollowCursor = 0, SVeloCurve = 0, STempoLock = 0, SChainMode = 0, SExportFormat = 0, SIAAHostSync = 0,
            SMidiClockSync = 0;
    float SMidiClockInLatency = 0;
    int32_t SMidiThru = 0, SLearnMutes = 0, SLearnButtons = 0, SMeters = 0, SMuteSyncMode = 0, SSkinB = 0,
            SSkinS = 0, SSkinH = 0, SSkinTexture = 0, SSkinPads = 0, SSkinButtons = 0, SSkinFont = 0,
            SSkinScreenHue = 0, SSkinScreenSat = 0, SSkinPad = 0, SSkinKnobs = 0, SSkinGlow = 0, SSkinBarStyle = 0,
            SSkinPreset = 0, SMixerOrder = 0, SBarSelector = 0, STapOrLoop = 0, SUserBankSplit = 0,
            SSongMode = 0,  // word 52: 1 while song mode is on
            SLPScreenSaver = 0, SLPEnabled = 0, SLPArpX = 0, SLPArpY = 0, SLPHints = 0;
};

// The size check, 232 bytes, cannot notice reordered fields; the next one pins SSongMode to byte
// 208.
static_assert(sizeof(global_settings) == 58 * 4);
static_assert(offsetof(global_settings, SSongMode) == 52 * 4);

}  // namespace tonvaro
