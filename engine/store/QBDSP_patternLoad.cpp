// Loading a stored pattern into the background part bank: the bank is reset,
// the pattern's part items are applied to it, its pattern-level items are
// staged for the switch, and the finished bank is handed to the render
// thread through duduvaPatternReady.
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/FrontPanelServices.h"
#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"
#include "engine/render/QBATM.h"
#include "engine/render/QBHAAS.h"
#include "engine/render/QBMOD.h"
#include "engine/store/NoteDataPacking.h"
#include "engine/store/PartLabel.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/PatternKeys.h"
#include "engine/store/SampleCache.h"
#include "engine/store/StepBlocks.h"
#include "engine/store/TAVPresetManager.h"

namespace tonvaro {

namespace {

using namespace patterncodes;

constexpr int kBackground = 1;
constexpr std::size_t kStoredLabelBytes = 8;

bool isNumeric(const TAVItem& item) { return item.type != TAVItem::kString && item.type != TAVItem::kData; }

void resetBackgroundPart(QBDSP& e, int p) {
    one_part_param& part = e.partRecord(p, kBackground);
    part.automator->clear();
    part.haasFX->clearState();
    for (one_note& step : part.notes) step = one_note{};
    setLabel(part.label, "", 0);
    part.steppedChange = 0;
    part.presetID = 0;
    e.sampleCache->releaseSample(part.sample);
    part.sample = nullptr;
    const SliceSet slices = defaultSlices();
    std::copy(slices.begin(), slices.end(), part.slices);
    for (const one_parameter& row : QBPartParameterList())
        e.setDefaultParameterValue(partParamAddress(p, row.number), kBackground);
    part.previousNote = -1;
}

// Applies the part items of a pattern to the background bank. A part's
// sample ("smp") and its source path ("sfo") may come in either order.
class PartItemReader {
public:
    explicit PartItemReader(QBDSP& engine) : e_(engine) {}

    void apply(const TAVItem& item) {
        const std::string_view key = item.keyView();
        if (key.size() < 2) return;
        if (auto part = patternkeys::partOfLetter(key[0])) return applyAutomation(*part, key.substr(1), item);
        auto part = patternkeys::partOfDigit(key[0]);
        if (!part) return;  // pattern settings and "_INIT" are not part items
        const std::string_view rest = key.substr(1);
        if (rest.size() == 3 && (rest[0] == 'z' || rest[0] == 'n')) return applyColumn(*part, rest, item);
        if (rest.size() == 3 && rest.starts_with("sl")) return applySlice(*part, rest[2], item);
        if (rest == "smp") return applySample(*part, item);
        if (rest == "sfo") return applySourcePath(*part, item);
        if (rest == "lab") return applyLabel(*part, item);
        if (rest == "pid") return applyPresetID(*part, item);
        applyParameter(*part, rest, item);
    }

private:
    one_part_param& part(int p) { return e_.partRecord(p, kBackground); }

    void applyAutomation(int p, std::string_view parameterKey, const TAVItem& item) {
        const one_parameter* row = partParameterByKey(parameterKey);
        if (!row || !item.dataValue) return;
        if (auto steps = unpackAutomationTrack(*item.dataValue)) part(p).automator->loadTrack(row->number, *steps);
    }

    void applyColumn(int p, std::string_view columnKey, const TAVItem& item) {
        const patternkeys::StepColumn* column = patternkeys::stepColumnNamed(columnKey.substr(1));
        if (!column || !item.dataValue) return;
        const auto fill = uint8_t(column->defaultValue);
        const bool format2 = columnKey[0] == 'z';
        auto values = format2 ? unpackNoteData2(*item.dataValue, fill) : unpackNoteData(*item.dataValue, fill);
        if (!values) return;
        one_note* steps = part(p).notes;
        for (int s = 0; s < kStepsPerPart; ++s)
            patternkeys::applyColumnValue(steps[s], column->field, values->values[std::size_t(s)]);
    }

    void applySlice(int p, char sliceDigit, const TAVItem& item) {
        auto index = patternkeys::partOfDigit(sliceDigit);
        if (!index || !item.dataValue) return;
        if (auto slice = readSlicePoints(*item.dataValue, std::size_t(*index))) part(p).slices[*index] = *slice;
    }

    void applySample(int p, const TAVItem& item) {
        if (!item.dataValue) return;
        one_part_param& record = part(p);
        e_.sampleCache->releaseSample(record.sample);
        record.sample = e_.sampleCache->openSampleByHash(*item.dataValue);
        // Without its sample the part stays silent; its type stays as stored.
        if (record.sample) e_.sampleCache->setSampleFolder(record.sample, sourcePaths_[p].value_or(""));
    }

    void applySourcePath(int p, const TAVItem& item) {
        if (!item.stringValue) return;
        sourcePaths_[p] = *item.stringValue;
        if (one_cached_sample* sample = part(p).sample) e_.sampleCache->setSampleFolder(sample, *item.stringValue);
    }

    void applyLabel(int p, const TAVItem& item) {
        if (item.stringValue) setLabel(part(p).label, *item.stringValue, kStoredLabelBytes);
    }

    void applyPresetID(int p, const TAVItem& item) {
        if (isNumeric(item)) part(p).presetID = uint64_t(item.intValue);
    }

    void applyParameter(int p, std::string_view parameterKey, const TAVItem& item) {
        const one_parameter* row = parameterKey.size() == 3 ? partParameterByKey(parameterKey) : nullptr;
        // A value that is not a finite number keeps the default.
        if (!row || !isNumeric(item) || !std::isfinite(item.floatValue)) return;
        e_.setParameter(partParamAddress(p, row->number), item.floatValue, kBackground);
    }

    QBDSP& e_;
    std::array<std::optional<std::string>, kParts> sourcePaths_;
};

// The store's preset behind a code, or au_preset for the plug-in's own slot.
const TAVPreset* storedPattern(const QBDSP& e, int32_t code) {
    if (code == kOwnSlot) return &e.au_preset;
    return QBPatterns ? QBPatterns->presetForCode(code) : nullptr;
}

// After the items: the types a stored pattern was loaded with are recorded
// (the screens mark them), and the modulators start at their depths.
void settleBackgroundParts(QBDSP& e, bool storedPatternLoaded) {
    for (int p = 0; p < kParts; ++p) {
        one_part_param& part = e.partRecord(p, kBackground);
        if (storedPatternLoaded) {
            part.origWave = part.partType;
            part.origFilter = int32_t(part.filterType);
            part.origIFX = part.ifxType;
            part.origModulator = part.modType;
        }
        part.modulator->skipInterpolations();
    }
}

void endLoopRange(QBDSP& e) {
    if (e.LoopStart == 0) return;
    e.LoopStart = 0;
    e.LoopEnd = 0;
    if (FrontPanelServices* panel = e.getMainlayer()) panel->changeTapOrLoop();
}

}  // namespace

void QBDSP::loadDuduvaPattern(int32_t code) {
    duduvaPatternReady.store(false, std::memory_order_release);
    duduvaPatternSettings.pending = false;
    duduva_preset.clear();
    songPatternStartingBar_duduva = songPatternStartingBar;
    songPatternEndingBar_duduva = songPatternEndingBar;
    const bool songMode = globals.SSongMode != 0;

    bool copyItems = code != kNothing;
    if (code == kNextPattern) {
        if (songMode) {
            copyItems = false;
        } else {
            code = (patternNumber + 1) & 0xFF;
        }
    }
    duduvaPatternNumber = code;
    if (code == kStopAtEnd || code == kRestart) {
        goToPattern = code;
        duduvaPatternReady.store(true, std::memory_order_release);
        return;
    }
    if (isSongPosition(code)) {
        if (!songMode) return;
        // The plug-in keeps no song list: every song position reads as an
        // empty pattern of one bar, without mutes. The switch takes the bar
        // range over; the sounding one is the render thread's.
        duduvaPatternNumber = 2048;
        songPatternStartingBar_duduva = songPatternEndingBar_duduva = 1;
        AutomatorSM[1 - PS]->clear();
        copyItems = false;
    }

    for (int p = 0; p < kParts; ++p) resetBackgroundPart(*this, p);
    if (copyItems) TAVPresetManager::copyPreset(storedPattern(*this, code), &duduva_preset);
    PartItemReader reader(*this);
    for (const TAVItem& item : duduva_preset.items()) reader.apply(item);
    settleBackgroundParts(*this, code >= 0 && !isSongPosition(code));
    stagePatternSettings(duduvaPatternSettings, &duduva_preset);
    // The switch names the pattern on the render thread; room for any name
    // is made here, so that it does not allocate there.
    patternName.reserve(LoadedPatternSettings::kNameCapacity);
    endLoopRange(*this);

    goToPattern = duduvaPatternNumber;
    duduvaPatternReady.store(true, std::memory_order_release);
}

void QBDSP::loadDuduvaMutes(uint16_t mask) {
    for (int p = 0; p < kParts; ++p) setParameter(partParamAddress(p, 27), float((mask >> p) & 1), kBackground);
}

}  // namespace tonvaro
