// The pattern-level half of a pattern load: the loader stages the name,
// the pattern parameters and the pattern automation; the switch applies them
// on the render thread once the loaded bank sounds.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"
#include "engine/store/NoteDataPacking.h"
#include "engine/store/TAVPreset.h"
#include "engine/store/Utf8Prefix.h"

namespace tonvaro {

namespace {

int rowIndex(const one_parameter* row) { return int(row - QBPatternParameterList().data()); }

void stageName(LoadedPatternSettings& settings, const std::string& name) {
    const std::string_view kept = utf8PrefixBytes(name, LoadedPatternSettings::kNameCapacity - 1);
    std::memset(settings.name, 0, sizeof settings.name);
    std::memcpy(settings.name, kept.data(), kept.size());
}

// "x" + the pattern parameter's key without its "X": a packed track, loaded
// over an earlier one of the same parameter as the automation object would.
void stageTrack(LoadedPatternSettings& settings, const one_parameter& row, const plist::Data& packed) {
    auto steps = unpackAutomationTrack(packed);
    if (!steps) return;
    int32_t* end = settings.trackCodes + settings.trackCount;
    int32_t* slot = std::find(settings.trackCodes, end, row.number);
    if (slot == end) {
        if (settings.trackCount == LoadedPatternSettings::kTracks) return;
        ++settings.trackCount;
    }
    *slot = row.number;
    std::copy(steps->begin(), steps->end(), settings.trackSteps[slot - settings.trackCodes]);
}

void stageItem(LoadedPatternSettings& settings, const TAVItem& item) {
    const std::string_view key = item.keyView();
    if (key == "XNAM") {
        if (item.type == TAVItem::kString && item.stringValue) stageName(settings, *item.stringValue);
    } else if (key.starts_with("x")) {
        const one_parameter* row = patternParameterByKey("X" + std::string(key.substr(1)));
        if (row && item.dataValue) stageTrack(settings, *row, *item.dataValue);
    } else if (key.starts_with("X")) {
        const one_parameter* row = patternParameterByKey(key);
        const bool numeric = item.type != TAVItem::kString && item.type != TAVItem::kData;
        if (!row || !numeric || !std::isfinite(item.floatValue)) return;
        settings.values[rowIndex(row)] = item.floatValue;
        settings.present |= 1u << rowIndex(row);
    }
}

}  // namespace

void stagePatternSettings(LoadedPatternSettings& settings, const TAVPreset* pattern) {
    settings.name[0] = '\0';
    settings.present = 0;
    settings.trackCount = 0;
    if (pattern)
        for (const TAVItem& item : pattern->items()) stageItem(settings, item);
    settings.pending = true;
}

}  // namespace tonvaro
