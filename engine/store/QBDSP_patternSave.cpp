// Saving the sounding bank and the current pattern settings as a pattern
// dictionary: into a store slot, and for a user slot into its file, with the
// sample pool's references and the change notices kept in step.
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/PartTypes.h"
#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"
#include "engine/render/QBATM.h"
#include "engine/store/ChangeNotices.h"
#include "engine/store/NoteDataPacking.h"
#include "engine/store/InitialPattern.h"
#include "engine/store/PartLabel.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/PatternFiles.h"
#include "engine/store/PatternKeys.h"
#include "engine/store/SampleCache.h"
#include "engine/store/StepBlocks.h"
#include "engine/store/TAVPresetManager.h"
#include "engine/store/Utf8Prefix.h"

namespace tonvaro {

namespace {

using namespace patterncodes;

constexpr int32_t kOwnSlotStaging = TAVPresetManager::kAuStagingCode;
constexpr std::size_t kMaxNameCharacters = 20;
constexpr const char* kInitialName = "Init";
constexpr const char* kChangedInitialName = "Init (*)";

// The digests of the samples a stored pattern names.
std::vector<plist::Data> sampleDigests(const TAVPreset& pattern) {
    std::vector<plist::Data> digests;
    for (const TAVItem& item : pattern.items())
        if (patternkeys::isSampleKey(item.keyView()) && item.dataValue) digests.push_back(*item.dataValue);
    return digests;
}

// Writes the items of one slot: values at their defaults are left out, and so
// are values that are not finite numbers (a missing key reads as the default).
class PatternItemWriter {
public:
    PatternItemWriter(TAVPresetManager& store, int32_t slot) : store_(store), slot_(slot) {}

    void parameter(const std::string& key, const one_parameter& row, std::optional<float> value) {
        if (!value || !std::isfinite(*value) || *value == row.def) return;
        if (row.kind == kInteger) {
            store_.setIntegerForKey(slot_, key, int64_t(*value));
        } else {
            store_.setFloatForKey(slot_, key, *value);
        }
    }
    void string(const std::string& key, std::string value) { store_.setStringForKey(slot_, key, std::move(value)); }
    void integer(const std::string& key, int64_t value) { store_.setIntegerForKey(slot_, key, value); }
    void data(const std::string& key, std::optional<plist::Data> value) {
        if (value) store_.setDataForKey(slot_, key, std::move(*value));
    }

private:
    TAVPresetManager& store_;
    int32_t slot_;
};

// 1 + the last bar holding a switched-on step or a set automation step, so
// that automation after the last bar with notes is kept.
int usedBars(const QBDSP& e) {
    int last = 0;
    auto automationBars = [&last](const QBATM& automator) {
        int32_t code = 0, index = 0;
        std::span<const uint16_t> steps;
        while (automator.exportTrack(code, steps, index)) {
            for (std::size_t s = 0; s < steps.size() && s < std::size_t(kStepsPerPart); ++s)
                if (QBATM::isSet(steps[s])) last = std::max(last, int(s) / 16);
        }
    };
    for (int p = 0; p < kParts; ++p) {
        const one_part_param& part = e.partRecord(p);
        for (int s = 0; s < kStepsPerPart; ++s)
            if (part.notes[s].on) last = std::max(last, s / 16);
        automationBars(*part.automator);
    }
    automationBars(*e.Automator);
    return last + 1;
}

void writePartSettings(PatternItemWriter& out, const QBDSP& e, int p) {
    const one_part_param& part = e.partRecord(p);
    if (std::string label = labelText(part.label); !label.empty()) out.string(patternkeys::itemKey(p, "lab"), label);
    if (part.presetID != 0) out.integer(patternkeys::itemKey(p, "pid"), int64_t(part.presetID));
    if ((part.partType == kSamplePartType || part.partType == kWavetablePartType) && part.sample) {
        out.data(patternkeys::itemKey(p, "smp"), plist::Data(part.sample->hash.begin(), part.sample->hash.end()));
        std::string folder = e.sampleCache->getSampleFolder(part.sample).value_or("");
        if (!folder.empty()) out.string(patternkeys::itemKey(p, "sfo"), std::move(folder));
        for (int k = 0; k < int(kSlices); ++k) {
            if (!part.slices[k].modified) continue;
            const std::string key = patternkeys::itemKey(p, std::string("sl") + patternkeys::partDigit(k));
            out.data(key, slicePoints(part.slices[k]));
        }
    }
    for (const one_parameter& row : QBPartParameterList())
        out.parameter(patternkeys::itemKey(p, row.key), row, readParameterField(row, part));
}

void writeStepColumns(PatternItemWriter& out, const one_part_param& part, int p, int bars) {
    const std::span<const one_note> steps(part.notes, kStepsPerPart);
    for (const patternkeys::StepColumn& column : patternkeys::savedStepColumns()) {
        ColumnValues values{};
        for (int s = 0; s < kStepsPerPart; ++s) values[s] = patternkeys::columnValue(part.notes[s], column.field);
        out.data(patternkeys::itemKey(p, "z" + std::string(column.name)),
                 packNoteData2(values, steps, column.width, bars, column.defaultValue));
    }
}

// Every used track of an automation object under `keyOf`(track code).
template <typename KeyOf>
void writeAutomation(PatternItemWriter& out, const QBATM& automator, int bars, KeyOf keyOf) {
    int32_t code = 0, index = 0;
    std::span<const uint16_t> steps;
    while (automator.exportTrack(code, steps, index)) {
        std::optional<std::string> key = keyOf(code);
        if (!key || steps.empty()) continue;
        ColumnValues values{};
        std::copy_n(steps.begin(), std::min<std::size_t>(steps.size(), values.size()), values.begin());
        out.data(*key, packAutomationTrack(values, bars));
    }
}

void writePattern(PatternItemWriter& out, const QBDSP& e) {
    out.string("XNAM", e.patternName);
    for (const one_parameter& row : QBPatternParameterList())
        out.parameter(row.key, row, readParameterField(row, e.patternParams));
    for (int p = 0; p < kParts; ++p) writePartSettings(out, e, p);

    const int bars = usedBars(e);
    for (int p = 0; p < kParts; ++p) writeStepColumns(out, e.partRecord(p), p, bars);
    for (int p = 0; p < kParts; ++p) {
        writeAutomation(out, *e.partRecord(p).automator, bars, [p](int32_t code) -> std::optional<std::string> {
            const one_parameter* row = partParameterByNumber(code & 0x3F);
            if (!row) return std::nullopt;
            return std::string(1, patternkeys::partLetter(p)) + row->key;
        });
    }
    writeAutomation(out, *e.Automator, bars, [](int32_t code) -> std::optional<std::string> {
        const one_parameter* row = patternParameterByNumber(code);
        if (!row) return std::nullopt;
        return "x" + std::string(row->key + 1);
    });
}

// How a user or own slot is stored: none for the unchanged initial pattern;
// a changed pattern still named "Init" is renamed, so that it is never taken
// for the initial pattern.
struct StoredForm {
    std::optional<plist::Dictionary> pattern;
    bool renamed = false;
};

StoredForm storedForm(plist::Dictionary pattern) {
    auto name = pattern.find("XNAM");
    if (name == pattern.end() || name->second != plist::Value(kInitialName)) return {std::move(pattern)};
    if (isUnchangedInitialPattern(pattern)) return {};
    name->second = kChangedInitialName;
    return {std::move(pattern), true};
}

void rename(QBDSP& e, TAVPresetManager& store, int32_t slot, const StoredForm& form) {
    if (!form.renamed) return;
    e.patternName.assign(kChangedInitialName);
    store.setStringForKey(slot, "XNAM", kChangedInitialName);
}

void recordSavedTypes(QBDSP& e) {
    for (int p = 0; p < kParts; ++p) {
        one_part_param& part = e.partRecord(p);
        part.origWave = part.partType;
        part.origFilter = int32_t(part.filterType);
        part.origIFX = part.ifxType;
        part.origModulator = part.modType;
    }
}

void changeReferences(SampleCache& pool, const std::vector<plist::Data>& digests, int delta) {
    for (const plist::Data& digest : digests) pool.referenceDiskSample(digest, delta);
}

// The file and the references it holds change in one step for every
// program that counts references from the files. The references dropped are
// those of the file replaced, which another program may have written since
// this one read the slot.
bool writeWithReferences(QBDSP& e, TAVPresetManager& store, int32_t slot, const StoredForm& form) {
    auto catalogueHeld = SampleCache::lockCatalogue();
    const std::vector<plist::Data> replaced = PatternFiles::samplesNamedBy(slot);
    const bool written = form.pattern ? PatternFiles::writeUserPattern(slot, *form.pattern)
                                      : PatternFiles::deleteUserPattern(slot);
    if (!written) return false;
    rename(e, store, slot, form);
    // References follow the file: the new pattern's samples, then the old ones.
    changeReferences(*e.sampleCache, sampleDigests(*store.presetForCode(slot)), +1);
    changeReferences(*e.sampleCache, replaced, -1);
    return true;
}

// A user slot: the slot, its file and the sample references change together,
// or, when the file cannot be written, none of them.
bool saveUserPattern(QBDSP& e, TAVPresetManager& store, int32_t slot) {
    TAVPreset previous;
    if (!previous.copyFrom(*store.presetForCode(slot))) return false;
    store.clearPreset(slot);
    PatternItemWriter writer(store, slot);
    writePattern(writer, e);
    const StoredForm form = storedForm(store.exportPreset(slot));
    if (!writeWithReferences(e, store, slot, form)) {
        store.presetForCode(slot)->copyFrom(previous);
        return false;
    }
    // Without a file the slot reads as the initial pattern, mark included,
    // here as in the programs that reload it.
    if (!form.pattern) importInitialPattern(store, slot);
    recordSavedTypes(e);
    ChangeNotices::forThisProcess().announcePatternSaved(slot);
    return true;
}

}  // namespace

bool QBDSP::savePattern(int32_t code) {
    if (!QBPatterns || !(isUserSlot(code) || isScratchSlot(code) || code == kOwnSlot)) return false;
    std::lock_guard lock(TAVPresetManager::savePatternLock);
    TAVPresetManager& store = *QBPatterns;
    if (isUserSlot(code)) return saveUserPattern(*this, store, code);

    const int32_t slot = code == kOwnSlot ? kOwnSlotStaging : code;
    store.clearPreset(slot);
    PatternItemWriter writer(store, slot);
    writePattern(writer, *this);
    if (code == kOwnSlot) {
        rename(*this, store, slot, storedForm(store.exportPreset(slot)));
        TAVPresetManager::copyPreset(store.presetForCode(slot), &au_preset);
        retainAuPresetSamples();
    }
    return true;
}

bool QBDSP::saveCurrentPattern() { return savePattern(patternNumber); }

bool QBDSP::renamePattern(int32_t code, std::string_view name) {
    if (code > 4095 || isSongPosition(code)) return false;
    const std::string kept(utf8PrefixCharacters(name, kMaxNameCharacters));
    const std::string previousPatternName = std::exchange(patternName, kept);
    if (code == kOwnSlot) {
        TAVItem* item = au_preset.find("XNAM");
        if (!item) item = au_preset.add("XNAM");
        if (item) {
            TAVPresetManager::modifyItem(*item, TAVItem::kString, 0, 0, std::make_shared<const std::string>(kept),
                                         nullptr);
        }
        return true;
    }
    if (!QBPatterns) return false;
    const std::string oldName = getPresetName(code);
    QBPatterns->setStringForKey(code, "XNAM", kept);
    if (!isUserSlot(code)) return true;
    if (PatternFiles::writeUserPattern(code, QBPatterns->exportPreset(code))) return true;
    // The file keeps the old name, and so do the slot and the lists.
    QBPatterns->setStringForKey(code, "XNAM", oldName);
    patternName = previousPatternName;
    return false;
}

}  // namespace tonvaro
