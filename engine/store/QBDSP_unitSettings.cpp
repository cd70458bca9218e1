// The plug-in's global settings: fixed values and the shared options' values
// at construction (with the first start), then the unit's own saved settings.
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/GlobalParameterAddresses.h"
#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"
#include "engine/store/FirstStart.h"
#include "engine/store/TAVFile.h"
#include "engine/store/UndoMan.h"

namespace tonvaro {

namespace {

struct FixedSetting {
    QBParam address;
    float value;
};

// Settings the plug-in does not offer, each with the value it runs with.
constexpr FixedSetting kFixedSettings[] = {
    {kMetronome, 0},
    {kBarSelectorModel, 1},
    {kTapOrLoop, 1},
    {kMuteSyncMode, 0},
    {kAnimation, 2},
    {kTempoLock, 0},
    {kChainMode, 0},
    {kIaaHostSync, 1},
    {kSendMidiCC, 0},
    {kMidiInChannel, 0},
    {kMidiThru, 0},
    {kMidiClock, 0},
    {kMidiClockLatency, 0},
    {kPatternLock, 0},
    {kMidiInMode, 1},
};

// Settings that start from their table defaults.
constexpr QBParam kDefaultSettings[] = {kLearnMutes, kLearnButtons, kRelativeMidi, kMidiKnobMode};

struct KeyedSetting {
    std::string_view key;
    QBParam address;
};

// The unit's saved settings that go through parameters, in the order applied.
constexpr KeyedSetting kUnitSettings[] = {
    {"Quantize", kQuantizeRecord},  {"FollowCursor", kFollowCursor}, {"SkinPreset", kSkinPreset},
    {"HostSync", kIaaHostSync},     {"Limiter", kMasterLimiter},     {"MidiMode", kMidiInMode},
    {"LearnMutes", kLearnMutes},    {"LearnButtons", kLearnButtons}, {"RelativeMidi", kRelativeMidi},
    {"MidiKnobMode", kMidiKnobMode},
};

constexpr std::string_view kUnitLoaded = "unitLoaded";

const plist::Value* entryOf(const plist::Dictionary* d, std::string_view key) {
    if (!d) return nullptr;
    auto it = d->find(std::string(key));
    return it == d->end() ? nullptr : &it->second;
}

// A stored number's integer value (a real truncated, a boolean 0 or 1),
// saturated to 32 bits; none for a missing or non-numeric entry.
std::optional<int32_t> integerOf(const plist::Value* value) {
    if (!value) return std::nullopt;
    if (auto flag = value->boolean()) return int32_t(*flag);
    auto number = value->number();
    if (!number || std::isnan(*number)) return std::nullopt;
    return int32_t(std::clamp(std::trunc(*number), double(INT32_MIN), double(INT32_MAX)));
}

// Stored settings are outside input: a value beyond its row's range is
// brought back into it, as the panel indexes its tables with some of them.
float withinRow(QBParam address, float value) {
    const one_parameter* row = globalParameterByNumber(int32_t(address));
    return row ? std::clamp(value, row->min, row->max) : value;
}

void applyOrDefault(QBDSP& e, QBParam address, const plist::Value* stored) {
    if (auto value = integerOf(stored)) {
        e.setParameter(address, withinRow(address, float(*value)), 0);
    } else {
        e.setDefaultParameterValue(address, 0);
    }
}

void applyOr(QBDSP& e, QBParam address, const plist::Value* stored, float absent) {
    auto value = integerOf(stored);
    e.setParameter(address, withinRow(address, value ? float(*value) : absent), 0);
}

void applyFixedSettings(QBDSP& e) {
    for (const FixedSetting& setting : kFixedSettings) e.setParameter(setting.address, setting.value, 0);
    for (QBParam address : kDefaultSettings) e.setDefaultParameterValue(address, 0);
}

// Each part's output bus from the options' 16 bytes; the single-output build
// and options without (complete) bus data send every part to bus 0.
void applyDefaultBusses(QBDSP& e, const plist::Dictionary& options) {
    for (auto& bus : e.SBusAssign) bus = 0;
    const plist::Value* stored = entryOf(&options, "defaultBusses");
    const plist::Data* busses = stored ? stored->data() : nullptr;
    if (!e.multiout || !busses || busses->size() < std::size(e.SBusAssign)) return;
    for (size_t p = 0; p < std::size(e.SBusAssign); ++p) e.SBusAssign[p] = (*busses)[p];
}

void applyMetronomeVolume(QBDSP& e, const plist::Value* stored) {
    auto volume = stored ? stored->number() : std::nullopt;
    if (volume && std::isfinite(*volume)) {
        e.safeSetParameter(kMetronomeVolume, withinRow(kMetronomeVolume, float(*volume)));
    } else {
        e.safeSetDefaultParameterValue(kMetronomeVolume);
    }
}

void applyOptions(QBDSP& e, const plist::Dictionary& options) {
    applyOrDefault(e, kMasterLimiter, entryOf(&options, "Limiter"));
    applyOrDefault(e, kAudioFormat, entryOf(&options, "ExportFormat"));
    applyMetronomeVolume(e, entryOf(&options, "MetroVolume"));
    applyOrDefault(e, kQuantizeRecord, entryOf(&options, "Quantize"));
    applyOrDefault(e, kFollowCursor, entryOf(&options, "FollowCursor"));
    applyOrDefault(e, kSkinPreset, entryOf(&options, "SkinPreset"));
    e.globals.SOctave = integerOf(entryOf(&options, "Octave")).value_or(0);
}

void applyUnitSettings(QBDSP& e, const plist::Dictionary* settings) {
    for (const KeyedSetting& setting : kUnitSettings) {
        const float absent = setting.address == kIaaHostSync ? 1.0f : e.getParameter(setting.address);
        applyOr(e, setting.address, entryOf(settings, setting.key), absent);
    }
    if (auto octave = integerOf(entryOf(settings, "Octave"))) e.globals.SOctave = *octave;
    // The trigger layout unless the saved mode says otherwise.
    auto mode = integerOf(entryOf(settings, "CurrentMode"));
    e.triggerMidiMode = !mode || *mode == 1;
}

}  // namespace

void QBDSP::initSettingsForAU() {
    TAVFile::purgeOptions();
    TAVFile::checkFolderAtPath(firststart::auFolder());
    firststart::installDemoContentOnce(*sampleCache);
    triggerMidiMode = false;
    applyFixedSettings(*this);
    const plist::Dictionary& options = TAVFile::globalOptions();
    applyDefaultBusses(*this, options);
    applyOptions(*this, options);
    globals.SSongMode = 0;
    LoopStart = 0;
    LoopEnd = 0;
}

void QBDSP::loadSettingsForAU(plist::Dictionary* settings) {
    if (entryOf(settings, kUnitLoaded)) return;
    applyUnitSettings(*this, settings);
    loadMidiMapping();
    LoopStart = integerOf(entryOf(settings, "LoopStart")).value_or(0);
    LoopEnd = integerOf(entryOf(settings, "LoopEnd")).value_or(0);
    if (!settings) return;
    // "*": the pattern had been edited when the host saved the unit.
    if (entryOf(settings, "*") && undoMan) undoMan->setDirty();
    (*settings)[std::string(kUnitLoaded)] = true;
}

}  // namespace tonvaro
