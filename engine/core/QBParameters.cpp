#include "engine/core/QBParameters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/core/GlobalParameterAddresses.h"
#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PatternParameterAddresses.h"

namespace tonvaro {
namespace {

template <typename M>
struct MemberOf;
template <typename C, typename T>
struct MemberOf<T C::*> {
    using Class = C;
    using Type = T;
};
// A field shared with the render thread holds its value in a Relaxed.
template <typename C, typename T>
struct MemberOf<Relaxed<T> C::*> {
    using Class = C;
    using Type = T;
};

const std::array<one_parameter, 48> kPartRows = {{
    {kPartType, "TYP", &one_part_param::partType, kInteger, 0.0f, 16777215.0f, 0.0f, 1.0f, 1.0f, "Part type", 0},
    {kPartEdit1, "ED1", &one_part_param::partEdit1, kFloat, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, "Osc Edit 1", 0},
    {kPartEdit2, "ED2", &one_part_param::partEdit2, kFloat, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, "Osc Edit 2", 0},
    {kPartPitch, "PIT", &one_part_param::pitch, kFloat, -24.0f, 24.0f, 0.0f, 0.0f, 0.0f, "Osc Pitch", 0},
    {kPartLevel, "LVL", &one_part_param::partGainNormalized, kFloat, 0.0f, 1.0f, 0.8f, 0.0f, 0.0f, "Part Level", 0},
    {kPartPan, "PAN", &one_part_param::pan, kFloat, -1.0f, 1.0f, 0.0f, 0.0f, 0.0f, "Part Pan", 0},
    {kPartVelocity, "VEL", &one_part_param::velocity, kInteger, 0.0f, 127.0f, 96.0f, 1.0f, 1.0f, "Part velocity", 0},
    {kPartShift, "SHF", &one_part_param::timeShift, kFloat, -1.0f, 1.0f, 0.0f, 0.1f, 0.01f, "Part shift", 0},
    {kPartNoteLength, "NTL", &one_part_param::noteLength, kFloat, 0.1f, 2.0f, 1.0f, 0.1f, 0.01f, "Part note length", 0},
    {kPartAttack, "AAT", &one_part_param::attack, kFloat, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, "Attack", 0},
    {kPartDecay, "ADC", &one_part_param::decay, kFloat, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, "Decay", 0},
    {kPartSustain, "ASU", &one_part_param::sustain, kFloat, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, "Sustain", 0},
    {kPartRelease, "ARL", &one_part_param::release, kFloat, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, "Release", 0},
    {kPartAmpEG, "AEG", &one_part_param::ampEG, kInteger, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, "Amp EG", 0},
    {kPartCutoff, "FFQ", &one_part_param::filterCutoff, kFloat, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, "Filter Cutoff", 0},
    {kPartReso, "FRS", &one_part_param::filterQ, kFloat, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, "Filter Reso", 0},
    {kPartFilterEnv, "FEN", &one_part_param::filterEnv, kFloat, -1.0f, 1.0f, 0.0f, 0.0f, 0.0f, "Filter Env", 0},
    {kPartFilterType, "FTY", &one_part_param::filterType, kInteger, 0.0f, 4.0f, 0.0f, 0.0f, 0.0f, "Filter type", 0},
    {kPartModType, "MTY", &one_part_param::modType, kInteger, 0.0f, 10.0f, 0.0f, 0.0f, 0.0f, "Mod type", 0},
    {kPartModSpeed, "MFQ", &one_part_param::modFreq, kFloat, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, "Mod Speed", 0},
    {kPartModDepth, "MDP", &one_part_param::modDepth, kFloat, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, "Mod Depth", 0},
    {kPartIfxOn, "IFX", &one_part_param::ifxON, kInteger, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, "Insert FX", 0},
    {kPartIfxType, "IFT", &one_part_param::ifxType, kInteger, 0.0f, 33.0f, 0.0f, 0.0f, 0.0f, "IFX type", 0},
    {kPartIfxEdit, "IFE", &one_part_param::ifxEdit, kFloat, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, "Insert FX Edit", 0},
    {kPartPolyphony, "POL", &one_part_param::polyphonic, kInteger, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, "Part Polyphony", 0},
    {kPartGlide, "POR", &one_part_param::portamentoTime, kFloat, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, "Glide", 0},
    {kPartColor, "COL", &one_part_param::color, kInteger, 1.0f, 9.0f, 5.0f, 1.0f, 1.0f, "Part color", 0},
    {kPartMute, "MUT", &one_part_param::muted, kInteger, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, "Part mute", 0},
    {kPartLastStep, "LST", &one_part_param::lastStep, kInteger, 1.0f, 16.0f, 16.0f, 1.0f, 1.0f, "Last step", 0},
    {kPartSend, "SND", &one_part_param::sendAmountNormalized, kFloat, 0.0f, 1.0f, 0.0f, 0.078125f, 0.0078125f, "Send FX Amount", 0},
    {kPartMfxOn, "MFX", &one_part_param::mfxON, kInteger, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, "Pass thru MFX", 0},
    {kPartAutoType, "AUT", &one_part_param::autoType, kInteger, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "Automation type", 0},
    {kPartMuteGroup, "MGR", &one_part_param::muteGroup, kInteger, 0.0f, 8.0f, 0.0f, 1.0f, 1.0f, "Mute group", 0},
    {kPartExclusiveGroup, "EGR", &one_part_param::exclusiveGroup, kInteger, 0.0f, 4.0f, 0.0f, 1.0f, 1.0f, "Exclusive group", 0},
    {kPartBeats, "BTS", &one_part_param::beats, kInteger, 0.0f, 4.0f, 2.0f, 1.0f, 1.0f, "Sample beats", 0},
    {kPartRepitch, "RPT", &one_part_param::repitch, kInteger, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "Sample repitch", 0},
    {kPartLoop, "LOO", &one_part_param::loop, kInteger, 0.0f, 2.0f, 0.0f, 1.0f, 1.0f, "Sample loop", 0},
    {kPartEditKnobs, "EDK", &one_part_param::editKnobsMode, kInteger, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "Edit knobs", 0},
    {kPartReverse, "RVS", &one_part_param::sampleReverse, kInteger, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "Reverse", 0},
    {kPartGroove, "GRO", &one_part_param::grooveType, kInteger, 0.0f, 32.0f, 0.0f, 1.0f, 1.0f, "Groove", 0},
    {kPartGrooveTime, "GRT", &one_part_param::grooveAmount_time, kFloat, 0.0f, 1.0f, 0.0f, 0.1f, 0.01f, "Groove Time", 0},
    {kPartGrooveVel, "GRV", &one_part_param::grooveAmount_vel, kFloat, 0.0f, 1.0f, 0.0f, 0.1f, 0.01f, "Groove Vel", 0},
    {kPartRandomVel, "RNV", &one_part_param::random_vel, kFloat, 0.0f, 1.0f, 0.0f, 0.1f, 0.01f, "Random Vel", 0},
    {kPartPadVelocity, "VPD", &one_part_param::velopads, kInteger, 0.0f, 2.0f, 0.0f, 1.0f, 1.0f, "Pad Velocity", 0},
    {kPartHaasDelay, "SDL", &one_part_param::haasdelay, kInteger, -160.0f, 160.0f, 0.0f, 10.0f, 1.0f, "Haas Delay", 0},
    {kPartMicroScale, "MCS", &one_part_param::microtonal, kInteger, 0.0f, 116.0f, 0.0f, 1.0f, 1.0f, "Micro scale", 0},
    {kPartMicroRootKey, "MCR", &one_part_param::microrootkey, kInteger, 0.0f, 127.0f, 60.0f, 1.0f, 12.0f, "Micro root key", 0},
    {kPartMicroRootNote, "MCN", &one_part_param::microrootnote, kInteger, 0.0f, 127.0f, 60.0f, 1.0f, 12.0f, "Micro root note", 0},}};

const std::array<one_parameter, kPatternParamCount> kPatternRows = {{
    {kPatternGain, "XGAI", &pattern_parameters::patternGainNormalized, kFloat, 0.0f, 1.0f, 0.9f, 0.078125f, 0.0078125f, "Pattern gain", 0},
    {kPatternLength, "XPLN", &pattern_parameters::patternLength, kInteger, 1.0f, 8.0f, 1.0f, 1.0f, 1.0f, "Pattern length", 0},
    {kPatternKey, "XKEY", &pattern_parameters::key, kInteger, 0.0f, 11.0f, 0.0f, 1.0f, 1.0f, "Pattern key", 0},
    {kPatternScale, "XSCL", &pattern_parameters::scale, kInteger, 0.0f, 35.0f, 1.0f, 1.0f, 1.0f, "Pattern scale", 0},
    {kPatternBeat, "XRBS", &pattern_parameters::ritmBase, kInteger, 0.0f, 3.0f, 0.0f, 1.0f, 1.0f, "Pattern beat", 0},
    {kPatternBpm, "XBPM", &pattern_parameters::tempo, kFloat, 20.0f, 999.0f, 120.0f, 1.0f, 0.1f, "Pattern BPM", 0},
    {kPatternSwing, "XSWG", &pattern_parameters::swing, kFloat, 0.0f, 0.5f, 0.0f, 0.05f, 0.01f, "Pattern swing", 0},
    {kChordSet, "XSET", &pattern_parameters::chordset, kInteger, 1.0f, 5.0f, 1.0f, 1.0f, 1.0f, "Chord set", 0},
    {kMfxType, "XMFT", &pattern_parameters::mfxType, kInteger, 1.0f, 22.0f, 1.0f, 1.0f, 1.0f, "MFX type", 0},
    {kMfxHold, "XMFH", &pattern_parameters::mfxHold, kInteger, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, "MFX Hold", 0},
    {kMfxOn, "XMFO", &pattern_parameters::mfxIsOn, kInteger, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, "MFX On", 0},
    {kMfxX, "XMFX", &pattern_parameters::mfxX, kFloat, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, "MFX X", 0},
    {kMfxY, "XMFY", &pattern_parameters::mfxY, kFloat, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, "MFX Y", 0},
    {kSendFxType, "XSFX", &pattern_parameters::sendfxType, kInteger, 1.0f, 12.0f, 9.0f, 1.0f, 1.0f, "Send FX type", 0},
    {kSendFxParam, "XSFP", &pattern_parameters::sendfxParam, kFloat, 0.0f, 1.0f, 0.0f, 0.078125f, 0.0078125f, "Send FX param", 0},
    {kSendFxLevel, "XSFL", &pattern_parameters::sendfxLevelNormalized, kFloat, 0.0f, 1.0f, 0.5f, 0.078125f, 0.0078125f, "Send FX level", 0},
    {kArpPattern, "XARP", &pattern_parameters::arpPattern, kInteger, 0.0f, 48.0f, 0.0f, 1.0f, 1.0f, "Arp pattern", 0},
    {kArpMode, "XARM", &pattern_parameters::arpMode, kInteger, 0.0f, 5.0f, 0.0f, 1.0f, 1.0f, "Arp mode", 0},
    {kArpOctave, "XARO", &pattern_parameters::arpOctave, kInteger, 1.0f, 4.0f, 1.0f, 1.0f, 1.0f, "Arp octave", 0},
    {kArpRepeat, "XARR", &pattern_parameters::arpRepeat, kInteger, 1.0f, 4.0f, 1.0f, 1.0f, 1.0f, "Arp repeat", 0},
    {kChainTo, "XCHT", &pattern_parameters::chainTo, kInteger, -3.0f, 255.0f, -1.0f, 1.0f, 1.0f, "Chain to", 0},
    {kChainRepeat, "XCHR", &pattern_parameters::chainRepeat, kInteger, 1.0f, 256.0f, 1.0f, 1.0f, 1.0f, "Chain repeat", 0},}};

// 47 rows, then 10 empty slots of zeros.
const std::array<one_parameter, kGlobalParamSlots> kGlobalRows = {{
    {kMasterLimiter, "SLMT", &global_settings::SLimiter, kInteger, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, "Master Limiter", 0},
    {kAnimation, "SANI", &global_settings::SAnimation, kInteger, 0.0f, 3.0f, 2.0f, 1.0f, 1.0f, "Animation", 1},
    {kMetronome, "SMTR", &global_settings::SMetronome, kInteger, 0.0f, 4.0f, 2.0f, 1.0f, 1.0f, "Metronome", 1},
    {kQuantizeRecord, "SQNT", &global_settings::SQuantize, kInteger, 0.0f, 2.0f, 1.0f, 1.0f, 1.0f, "Quantize Record", 1},
    {kPatternLock, "SLOK", &global_settings::SPatLock, kInteger, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "Pattern Lock", 0},
    {kScaleOctaveRange, "SSCO", &global_settings::SScaleOctaves, kInteger, 1.0f, 4.0f, 1.0f, 1.0f, 1.0f, "Scale octave range", 2},
    {kMidiInMode, "SMIM", &global_settings::SMidiMode, kInteger, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, "Midi In Mode", 1},
    {kMidiKnobMode, "SMKM", &global_settings::SMidiKnobMode, kInteger, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "Midi Knob Mode", 1},
    {kMidiInChannel, "SMCH", &global_settings::SMidiInChannel, kInteger, 0.0f, 16.0f, 0.0f, 1.0f, 1.0f, "Midi In Channel", 1},
    {kSendMidiCC, "SMCC", &global_settings::SMidiCCSend, kInteger, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "Send Midi CC", 0},
    {kTempoLock, "STLK", &global_settings::STempoLock, kInteger, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "Tempo lock", 0},
    {kVelocityCurve, "SVCR", &global_settings::SVeloCurve, kInteger, 0.0f, 3.0f, 0.0f, 1.0f, 1.0f, "Velocity curve", 1},
    {kMetronomeVolume, "SMVL", &global_settings::SMetroVolume, kFloat, 0.0f, 1.0f, 1.0f, 0.078125f, 0.0078125f, "Metronome volume", 2},
    {kAudioFormat, "SEXF", &global_settings::SExportFormat, kInteger, 0.0f, 2.0f, 2.0f, 1.0f, 1.0f, "Audio format", 1},
    {kShowPadLabels, "SPLA", &global_settings::SPadLabels, kInteger, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "Show pad labels", 0},
    {kSkinBrightness, "SSKB", &global_settings::SSkinB, kInteger, 0.0f, 100.0f, 70.0f, 10.0f, 1.0f, "Skin Brightness", 2},
    {kSkinSaturation, "SSKS", &global_settings::SSkinS, kInteger, 0.0f, 100.0f, 40.0f, 10.0f, 1.0f, "Skin Saturation", 2},
    {kSkinHue, "SSKH", &global_settings::SSkinH, kInteger, 0.0f, 359.0f, 219.0f, 10.0f, 1.0f, "Skin Hue", 2},
    {kSkinTexture, "SSKT", &global_settings::SSkinTexture, kInteger, 0.0f, 4.0f, 1.0f, 1.0f, 1.0f, "Skin Texture", 1},
    {kSkinPadStyle, "SSKP", &global_settings::SSkinPads, kInteger, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "Skin Pad Style", 1},
    {kSkinButtonsStyle, "SSKb", &global_settings::SSkinButtons, kInteger, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "Buttons Style", 1},
    {kSkinFontStyle, "SSKF", &global_settings::SSkinFont, kInteger, 0.0f, 4.0f, 0.0f, 1.0f, 1.0f, "Skin Font Style", 1},
    {kSkinScreenHue, "SSKh", &global_settings::SSkinScreenHue, kInteger, 0.0f, 359.0f, 210.0f, 10.0f, 1.0f, "Screem Hue", 2},
    {kSkinScreenSaturation, "SSKs", &global_settings::SSkinScreenSat, kInteger, 0.0f, 100.0f, 50.0f, 10.0f, 1.0f, "Screem Saturation", 2},
    {kSkinTouchPadStyle, "SSKp", &global_settings::SSkinPad, kInteger, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "TouchPad Style", 1},
    {kSkinKnobsStyle, "SSKk", &global_settings::SSkinKnobs, kInteger, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "Knobs Style", 1},
    {kSkinScreenGloss, "SSKg", &global_settings::SSkinGlow, kInteger, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, "Screen Gloss", 0},
    {kSkinBarStyle, "SSKr", &global_settings::SSkinBarStyle, kInteger, 0.0f, 2.0f, 1.0f, 1.0f, 1.0f, "Bar Sel Style", 1},
    {kSkinPreset, "SKIN", &global_settings::SSkinPreset, kInteger, 0.0f, 29.0f, 0.0f, 1.0f, 1.0f, "Skin Preset", 1},
    {kChannelsOrder, "SMOR", &global_settings::SMixerOrder, kInteger, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, "Channels Order", 1},
    {kMetersMode, "SMET", &global_settings::SMeters, kInteger, 0.0f, 2.0f, 0.0f, 1.0f, 1.0f, "Meters Mode", 1},
    {kMuteSyncMode, "SMSY", &global_settings::SMuteSyncMode, kInteger, 0.0f, 3.0f, 0.0f, 1.0f, 1.0f, "Mute Sync Mode", 1},
    {kBarSelectorModel, "SBAR", &global_settings::SBarSelector, kInteger, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, "Bar Selector Model", 1},
    {kTapOrLoop, "STLP", &global_settings::STapOrLoop, kInteger, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, "Tap or Loop", 1},
    {kUserBankSplit, "SUSP", &global_settings::SUserBankSplit, kInteger, 0.0f, 4.0f, 0.0f, 1.0f, 1.0f, "User Bank Split", 1},
    {kFollowCursor, "SFOL", &global_settings::SFollowCursor, kInteger, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "Follow Cursor", 0},
    {kMidiThru, "STRU", &global_settings::SMidiThru, kInteger, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "Midi Thru", 0},
    {kLearnMutes, "SLRM", &global_settings::SLearnMutes, kInteger, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, "Learn Mutes", 1},
    {kLearnButtons, "SLRB", &global_settings::SLearnButtons, kInteger, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "Learn Buttons", 1},
    {kRelativeMidi, "SRLM", &global_settings::SRelativeMidi, kInteger, 0.0f, 3.0f, 1.0f, 1.0f, 1.0f, "Relative Midi", 1},
    {kChainMode, "SCHM", &global_settings::SChainMode, kInteger, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "Chain mode", 0},
    {kIaaHostSync, "SIAS", &global_settings::SIAAHostSync, kInteger, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, "IAA Host Sync", 0},
    {kLaunchpadScreenSaver, "SLSS", &global_settings::SLPScreenSaver, kInteger, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, "ScreenSaver", 0},
    {kLaunchpadEnabled, "SLEN", &global_settings::SLPEnabled, kInteger, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, "LPPro Enabled", 0},
    {kLaunchpadArpX, "SLAX", &global_settings::SLPArpX, kInteger, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "LPPro Arp X", 1},
    {kLaunchpadArpY, "SLAY", &global_settings::SLPArpY, kInteger, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "LPPro Arp Y", 1},
    {kLaunchpadHints, "SLHN", &global_settings::SLPHints, kInteger, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, "LPPro Hints", 0},}};

const std::array<const char*, 83> kSynthNames = {
    "SAW",  // 0
    "PULSE",  // 1
    "TRI",  // 2
    "SINE+FM",  // 3
    "SuperSAW",  // 4
    "SAW+Gain",  // 5
    "SINE+Gain",  // 6
    "1Oct: SAW",  // 7
    "1Oct: SQU",  // 8
    "1Oct: TRI",  // 9
    "1Oct: SINE",  // 10
    "1Oct: SuperSAW",  // 11
    "2Oct: SAW",  // 12
    "2Oct: SQU",  // 13
    "2Oct: TRI",  // 14
    "2Oct: SINE",  // 15
    "2Oct: SuperSAW",  // 16
    "Sync: SAW+SAW",  // 17
    "Sync: SAW+SQU",  // 18
    "Sync: SQU+SAW",  // 19
    "Sync: SQU+SQU",  // 20
    "Sync: PULSE",  // 21
    "Sync: TRI",  // 22
    "Sync: SINE",  // 23
    "Ring: SAW+SINE",  // 24
    "Ring: SQU+SINE",  // 25
    "Ring: TRI+SINE",  // 26
    "Ring: SINE+SINE",  // 27
    "Ring: SAW+SAW",  // 28
    "Ring: SQU+SAW",  // 29
    "Ring: TRI+SAW",  // 30
    "Ring: SQU+SQU",  // 31
    "Ring: TRI+SQU",  // 32
    "Ring: TRI+TRI",  // 33
    "Xfm: SAW",  // 34
    "Xfm: SAW 2",  // 35
    "Xfm: SQU+SAW",  // 36
    "Xfm: SQU+SAW 2",  // 37
    "Xfm: SINE+SAW",  // 38
    "Xfm: SAW+SINE",  // 39
    "Xfm: SAW+SINE 2",  // 40
    "Xfm: SQU+SINE",  // 41
    "Xfm: SQU+SINE 2",  // 42
    "Xfm: SAW+TRI",  // 43
    "Xfm: SAW+TRI 2",  // 44
    "Xfm: SQU+TRI",  // 45
    "Xfm: SQU+TRI 2",  // 46
    "Xfm: SINE+TRI",  // 47
    "Xfm: SINE+TRI 2",  // 48
    "Xfm: SAW+SuperSAW",  // 49
    "Xfm: SAW+SuperSAW 2",  // 50
    "Xfm: SAW+Super7",  // 51
    "Xfm: SAW+Super7 2",  // 52
    "Xfm: SAW+Super12",  // 53
    "Xfm: SAW+Super12 2",  // 54
    "Xfm: SAW+Super24",  // 55
    "Xfm: SAW+Super24 2",  // 56
    "Xfm: SQU+SuperSAW",  // 57
    "Xfm: SQU+SuperSAW 2",  // 58
    "Xfm: SQU+Super7",  // 59
    "Xfm: SQU+Super7 2",  // 60
    "Xfm: SQU+Super12",  // 61
    "Xfm: SQU+Super12 2",  // 62
    "Xfm: SQU+Super24",  // 63
    "Xfm: SQU+Super24 2",  // 64
    "Xfm: SINE+SuperSAW",  // 65
    "Xfm: SINE+Super7",  // 66
    "Xfm: SINE+Super12",  // 67
    "Xfm: SINE+Super24",  // 68
    "Harmonic: SAW",  // 69
    "Harmonic: SQU",  // 70
    "Harmonic: TRI",  // 71
    "Harmonic: SINE",  // 72
    "Noise+SAW",  // 73
    "Noise+SQU",  // 74
    "Noise+TRI",  // 75
    "Noise+SINE",  // 76
    "LoFi Noise+SAW",  // 77
    "LoFi Noise+SQU",  // 78
    "LoFi Noise+TRI",  // 79
    "LoFi Noise+SINE",  // 80
    "Chip Noise",  // 81
    "Reso Noise",  // 82
};

const one_parameter* findByNumber(std::span<const one_parameter> rows, int32_t number) {
    if (number == 0) return nullptr;  // empty slots never match
    auto it = std::find_if(rows.begin(), rows.end(), [&](const one_parameter& r) { return r.number == number; });
    return it == rows.end() ? nullptr : &*it;
}

// The part parameter each mixer alias group stands for.
constexpr int32_t kMixerAliasTargets[4] = {kPartPan, kPartSend, kPartLevel, kPartMute};

const one_parameter* findByKey(std::span<const one_parameter> rows, std::string_view key) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const one_parameter& r) { return key == r.key; });
    return it == rows.end() ? nullptr : &*it;
}

// std::visit without its check for a valueless variant, which a variant of
// member pointers never is: the render path's writes carry no throw. Gives
// the visitor's result for the field's alternative.
template <typename Visitor, std::size_t... I>
auto visitField(Visitor&& visitor, const ParameterField& field, std::index_sequence<I...>) {
    decltype(visitor(std::monostate{})) result{};
    (void)((field.index() == I && ((result = visitor(*std::get_if<I>(&field))), true)) || ...);
    return result;
}
template <typename Visitor>
auto visitField(Visitor&& visitor, const ParameterField& field) {
    return visitField(visitor, field, std::make_index_sequence<std::variant_size_v<ParameterField>>{});
}

// Stores a float into an integer or float field per the row's kind.
template <typename Record>
bool writeField(const one_parameter& row, Record& record, float value) {
    return visitField(
        [&](auto member) -> bool {
            using M = decltype(member);
            if constexpr (std::is_same_v<M, std::monostate>) {
                return false;
            } else if constexpr (!std::is_same_v<typename MemberOf<M>::Class, Record>) {
                return false;
            } else {
                using T = typename MemberOf<M>::Type;
                if constexpr (std::is_floating_point_v<T>) {
                    record.*member = row.kind == kInteger ? std::trunc(value) : value;
                } else {
                    // Out-of-range and non-finite values saturate instead of
                    // overflowing the integer field.
                    using Limits = std::numeric_limits<T>;
                    double v = std::isfinite(value) ? std::trunc(double(value)) : 0.0;
                    record.*member = T(std::clamp(v, double(Limits::min()), double(Limits::max())));
                }
                return true;
            }
        },
        row.field);
}

template <typename Record>
std::optional<float> readField(const one_parameter& row, const Record& record) {
    return visitField(
        [&](auto member) -> std::optional<float> {
            using M = decltype(member);
            if constexpr (std::is_same_v<M, std::monostate>) {
                return std::nullopt;
            } else if constexpr (!std::is_same_v<typename MemberOf<M>::Class, Record>) {
                return std::nullopt;
            } else {
                return float(record.*member);
            }
        },
        row.field);
}

}  // namespace

std::span<const one_parameter> QBPartParameterList() { return kPartRows; }
std::span<const one_parameter> QBPatternParameterList() { return kPatternRows; }
std::span<const one_parameter> QBGlobalParameterList() { return kGlobalRows; }

const one_parameter* partParameterByNumber(int32_t number) { return findByNumber(kPartRows, number); }
const one_parameter* patternParameterByNumber(int32_t address) { return findByNumber(kPatternRows, address); }
const one_parameter* globalParameterByNumber(int32_t address) { return findByNumber(kGlobalRows, address); }
const one_parameter* partParameterByKey(std::string_view key) { return findByKey(kPartRows, key); }
const one_parameter* patternParameterByKey(std::string_view key) { return findByKey(kPatternRows, key); }

const one_parameter* parameterByNumber(QBParam address) {
    if (address & 0x8000) {
        // Mixer aliases: the group decides the part parameter; the part in the
        // low four bits is left to the caller. Unsigned arithmetic makes codes
        // below 0x8200 give a large group.
        uint32_t group = (address - kMixerAliasBase) >> 4;
        return group < 4 ? partParameterByNumber(kMixerAliasTargets[group]) : nullptr;
    }
    switch (paramClass(address)) {
        case ParamClass::Global: return globalParameterByNumber(int32_t(address));
        case ParamClass::Pattern: return patternParameterByNumber(int32_t(address));
        case ParamClass::Part: return partParameterByNumber(partParamNumber(address));
        case ParamClass::None: return nullptr;
    }
    return nullptr;
}

float plainToNormalized(const one_parameter& row, float x) {
    return std::clamp((x - row.min) / (row.max - row.min), 0.0f, 1.0f);
}

float normalizedToPlain(const one_parameter& row, float x) { return row.min + x * (row.max - row.min); }

bool writeParameterField(const one_parameter& row, one_part_param& part, float value) {
    return writeField(row, part, value);
}
bool writeParameterField(const one_parameter& row, pattern_parameters& pattern, float value) {
    return writeField(row, pattern, value);
}
bool writeParameterField(const one_parameter& row, global_settings& globals, float value) {
    return writeField(row, globals, value);
}
std::optional<float> readParameterField(const one_parameter& row, const one_part_param& part) {
    return readField(row, part);
}
std::optional<float> readParameterField(const one_parameter& row, const pattern_parameters& pattern) {
    return readField(row, pattern);
}
std::optional<float> readParameterField(const one_parameter& row, const global_settings& globals) {
    return readField(row, globals);
}

const std::map<int32_t, std::string>& synthNames() {
    static const std::map<int32_t, std::string> names = [] {
        std::map<int32_t, std::string> m;
        for (size_t i = 0; i < kSynthNames.size(); ++i) m.emplace(int32_t(i), kSynthNames[i]);
        return m;
    }();
    return names;
}

}  // namespace tonvaro
