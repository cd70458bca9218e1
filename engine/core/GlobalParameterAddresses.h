#pragma once

#include <cstdint>

namespace tonvaro {

// Addresses (0x800 + i) of the global settings; each drives a field of
// `global_settings` (named in the comment), and its plain value is
// GlobalParameterValues[address - 0x800]. Names follow the rows of
// QBGlobalParameterList.
inline constexpr int32_t kMasterLimiter = 2048;      // SLimiter
inline constexpr int32_t kAnimation = 2049;          // SAnimation
inline constexpr int32_t kMetronome = 2050;          // SMetronome
inline constexpr int32_t kQuantizeRecord = 2051;     // SQuantize
inline constexpr int32_t kPatternLock = 2052;        // SPatLock
inline constexpr int32_t kScaleOctaveRange = 2055;   // SScaleOctaves
inline constexpr int32_t kChainMode = 2060;          // SChainMode
inline constexpr int32_t kTempoLock = 2061;          // STempoLock
inline constexpr int32_t kVelocityCurve = 2062;      // SVeloCurve
inline constexpr int32_t kMidiInMode = 2063;         // SMidiMode
inline constexpr int32_t kMidiKnobMode = 2064;       // SMidiKnobMode
inline constexpr int32_t kMidiInChannel = 2065;      // SMidiInChannel
inline constexpr int32_t kSendMidiCC = 2066;         // SMidiCCSend
inline constexpr int32_t kAudioFormat = 2067;        // SExportFormat
inline constexpr int32_t kIaaHostSync = 2068;        // SIAAHostSync
inline constexpr int32_t kMetersMode = 2071;         // SMeters
inline constexpr int32_t kUserBankSplit = 2072;      // SUserBankSplit
inline constexpr int32_t kFollowCursor = 2073;       // SFollowCursor
inline constexpr int32_t kMetronomeVolume = 2074;    // SMetroVolume
inline constexpr int32_t kShowPadLabels = 2075;      // SPadLabels
inline constexpr int32_t kSkinHue = 2076;            // SSkinH
inline constexpr int32_t kSkinBrightness = 2077;     // SSkinB
inline constexpr int32_t kSkinSaturation = 2078;     // SSkinS
inline constexpr int32_t kSkinTexture = 2079;        // SSkinTexture
inline constexpr int32_t kSkinPadStyle = 2080;       // SSkinPads
inline constexpr int32_t kSkinButtonsStyle = 2081;   // SSkinButtons
inline constexpr int32_t kSkinFontStyle = 2082;      // SSkinFont
inline constexpr int32_t kSkinScreenHue = 2083;      // SSkinScreenHue
inline constexpr int32_t kSkinScreenSaturation = 2084;  // SSkinScreenSat
inline constexpr int32_t kSkinTouchPadStyle = 2085;  // SSkinPad
inline constexpr int32_t kSkinKnobsStyle = 2086;     // SSkinKnobs
inline constexpr int32_t kSkinScreenGloss = 2087;    // SSkinGlow
inline constexpr int32_t kSkinBarStyle = 2088;       // SSkinBarStyle
inline constexpr int32_t kSkinPreset = 2089;         // SSkinPreset
inline constexpr int32_t kChannelsOrder = 2090;      // SMixerOrder
inline constexpr int32_t kMuteSyncMode = 2093;       // SMuteSyncMode
inline constexpr int32_t kBarSelectorModel = 2094;   // SBarSelector
inline constexpr int32_t kTapOrLoop = 2095;          // STapOrLoop
inline constexpr int32_t kMidiThru = 2096;           // SMidiThru
inline constexpr int32_t kLearnMutes = 2097;         // SLearnMutes
inline constexpr int32_t kLearnButtons = 2098;       // SLearnButtons
inline constexpr int32_t kRelativeMidi = 2099;       // SRelativeMidi
inline constexpr int32_t kLaunchpadScreenSaver = 2100;  // SLPScreenSaver
inline constexpr int32_t kLaunchpadEnabled = 2101;   // SLPEnabled
inline constexpr int32_t kLaunchpadArpX = 2102;      // SLPArpX
inline constexpr int32_t kLaunchpadArpY = 2103;      // SLPArpY
inline constexpr int32_t kLaunchpadHints = 2104;     // SLPHints

// Settings without a row: the engine only stores and returns their values;
// the app's settings pages and menus give them their meaning.
inline constexpr int32_t kBufferSizeSetting = 2053;
inline constexpr int32_t kSampleRateSetting = 2054;
inline constexpr int32_t kBackgroundMode = 2056;
inline constexpr int32_t kBackgroundTimer = 2057;
inline constexpr int32_t kVirtualMidiIn = 2058;
inline constexpr int32_t kVirtualMidiOut = 2059;
inline constexpr int32_t kMidiClock = 2069;
inline constexpr int32_t kMidiClockLatency = 2070;
inline constexpr int32_t kMidiInDevice = 2091;
inline constexpr int32_t kMidiOutDevice = 2092;

}  // namespace tonvaro
