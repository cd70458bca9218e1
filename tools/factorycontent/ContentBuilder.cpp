/*
 * Builds stored patterns and presets by setting up one shared engine and reading back what it
 * makes of them. Every build starts from an emptied engine, so nothing of the build before it
 * carries over, and whatever pattern the engine held is lost. A pattern then goes through
 * settings, parts with their steps, and automation, and is saved to the work slot and exported
 * from there. A preset needs only part 0, whose copy is cut down to the keys that make up a sound.
 */
#include "tools/factorycontent/ContentBuilder.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/core/QBParameters.h"
#include "engine/render/QBATM.h"
#include "engine/store/BuiltInWavetable.h"
#include "engine/store/TAVPresetManager.h"
#include "tools/factorycontent/SoundTypes.h"
#include "tools/factorycontent/SourceError.h"

namespace tonvaro::factorycontent {

namespace {

constexpr int32_t kWorkSlot = -7;  // a scratch slot nothing else uses
constexpr int kTypeParameter = 1;

// What a part preset keeps of a copied part: its sound.
constexpr std::array<const char*, 31> kPresetKeys = {
    "TYP", "ED1", "ED2", "PIT", "AAT", "ADC", "ASU", "ARL", "AEG", "FFQ", "FRS", "FEN", "FTY", "MTY", "MFQ", "MDP",
    "IFX", "IFT", "IFE", "POL", "POR", "AUT", "BTS", "RPT", "LOO", "EDK", "RVS", "SDL", "smp", "sfo", "Slices"};

// A preset's id: its list (1-4) in the top 16 bits, its place below.
int64_t presetId(int list, int index) { return (int64_t(list + 1) << 48) | int64_t(index + 1); }

}  // namespace

ContentBuilder::ContentBuilder(QBDSP& engine, std::filesystem::path resourceFolder, std::string sourceFile)
    : engine_(engine), resources_(std::move(resourceFolder)), sourceFile_(std::move(sourceFile)) {}

void ContentBuilder::resetToEmptyPattern() {
    // An empty slot loaded and switched in brings every part and pattern
    // setting to its default and clears steps and automation.
    QBPatterns->clearPreset(kWorkSlot);
    engine_.loadDuduvaPattern(kWorkSlot);
    engine_.switchPattern();
    engine_.applyLoadedPatternSettings();
}

void ContentBuilder::applySound(int part, const SoundSpec& sound) {
    if (sound.wavetable) {
        // The source path names the table as pattern loading finds it again:
        // its last component is the file name in "Waves" without ".tvw".
        std::string error;
        if (!engine_.importSample(part, (resources_ / "Waves" / (sound.type + ".tvw")).string(),
                                  std::string(builtinwavetable::kFolderMark) + sound.type, &error))
            throw SourceError(sourceFile_, sound.line, "wavetable \"" + sound.type + "\": " + error);
        engine_.dequeueMessages();  // the import sets the part type through the queue
    } else {
        // The name is resolved before the part is touched, so an unknown sound throws here and no
        // type code is sent.
        const std::optional<int32_t> type = resolvePartType(sound.type, QBDSP::pcmSampleList);
        if (!type) throw SourceError(sourceFile_, sound.line, "no sound \"" + sound.type + "\" in the sound bank");
        engine_.setParameter(partParamAddress(part, kTypeParameter), float(*type), 0);
    }
    one_part_param& record = engine_.partRecord(part);
    // Clearing first leaves no tail of a longer label, and copying at most one byte less than the
    // field keeps a terminating zero.
    std::fill(std::begin(record.label), std::end(record.label), '\0');
    std::copy_n(sound.label.begin(), std::min(sound.label.size(), sizeof(record.label) - 1), record.label);
    // The reader took each key from a parameter row it had looked up, so the lookup is used
    // without a null check. A key given twice is sent twice, in source order.
    for (const ParameterSetting& setting : sound.parameters)
        engine_.setParameter(partParamAddress(part, partParameterByKey(setting.key)->number), setting.value, 0);
}

void ContentBuilder::writeSteps(const PartSpec& wanted) {
    one_part_param& part = engine_.partRecord(wanted.index);
    for (const StepSpec& step : wanted.steps) {
        one_note& note = part.notes[step.step];
        // Starting from a fresh note gives the fields not set below their defaults. Steps missing
        // from the list stay as the reset left them.
        note = one_note{};
        std::copy(step.notes.begin(), step.notes.end(), note.midinote);
        note.vel = step.velocity;
        note.len = step.length;
        note.stroke = step.stroke;
        note.on = true;
    }
}

// A part of -1 selects the pattern's own automator and parameter table; 0 and up select that
// part's.
void ContentBuilder::writeAutomation(const AutomationSpec& wanted) {
    const bool partParameter = wanted.part >= 0;
    const one_parameter& row =
        partParameter ? *partParameterByKey(wanted.key) : *patternParameterByKey(wanted.key);
    QBATM& automator = partParameter ? *engine_.partRecord(wanted.part).automator : *engine_.Automator;
    // The values repeat over the pattern's bars, as step rows do.
    const int steps = engine_.patternParams.patternLength * QBATM::kStepsPerBar;
    // The track starts as zeros, and a step whose entry is empty keeps its zero.
    std::array<uint16_t, QBATM::kPatternSteps> track{};
    for (int s = 0; s < steps && s < QBATM::kPatternSteps; ++s) {
        // With three values, step 4 takes entry 4 % 3 = 1. The list must not be empty, which the
        // reader ensures by refusing automation without values.
        const std::optional<float>& value = wanted.values[std::size_t(s) % wanted.values.size()];
        if (value) track[std::size_t(s)] = QBATM::encodeStep(plainToNormalized(row, *value));
    }
    if (!automator.loadTrack(row.number, track))
        throw SourceError(sourceFile_, wanted.line, "more than 16 automated settings on one part or pattern");
}

// The settings go in before the automation because writeAutomation reads the pattern length back
// from the engine to know how far to repeat its values.
plist::Dictionary ContentBuilder::pattern(const PatternSpec& wanted) {
    resetToEmptyPattern();
    for (const ParameterSetting& setting : wanted.settings)
        engine_.setParameter(QBParam(patternParameterByKey(setting.key)->number), setting.value, 0);
    for (const PartSpec& part : wanted.parts) {
        applySound(part.index, part.sound);
        writeSteps(part);
    }
    for (const AutomationSpec& automation : wanted.automation) writeAutomation(automation);
    engine_.patternName = wanted.name;
    // The export below reads the slot and not the engine, so without this save it would find only
    // the slot that the reset cleared.
    if (!engine_.savePattern(kWorkSlot)) throw SourceError(sourceFile_, wanted.line, "the engine refused the pattern");
    return QBPatterns->exportPreset(kWorkSlot);
}

plist::Dictionary ContentBuilder::partPreset(const PresetSpec& wanted, int list, int index) {
    resetToEmptyPattern();
    applySound(0, wanted.sound);
    const plist::Dictionary part = engine_.copyPart(0);
    plist::Dictionary preset;
    // A key the copy does not hold is left out of the preset, and copied keys outside the list are
    // dropped.
    for (const char* key : kPresetKeys)
        if (auto value = part.find(key); value != part.end()) preset[key] = value->second;
    preset["NAME"] = wanted.name;
    // List 2 and index 4 give 3 in the top 16 bits and 5 below, as both count from 1 in the id.
    preset["pid"] = presetId(list, index);
    return preset;
}

}  // namespace tonvaro::factorycontent
