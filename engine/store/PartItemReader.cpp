#include "engine/store/PartItemReader.h"

#include <cmath>

#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"
#include "engine/core/SharedContent.h"
#include "engine/render/QBATM.h"
#include "engine/store/BuiltInWavetable.h"
#include "engine/store/NoteDataPacking.h"
#include "engine/store/PartLabel.h"
#include "engine/store/PatternKeys.h"
#include "engine/store/SampleCache.h"
#include "engine/store/StepBlocks.h"
#include "engine/store/TAVItem.h"

namespace tonvaro {

namespace {

constexpr int kBackground = 1;
constexpr std::size_t kStoredLabelBytes = 8;
// Stands in for a part's source path while its digest was not in the pool
// and its "sfo" has not come yet.
constexpr std::string_view kMissingSampleMarker = "///////";

bool isNumeric(const TAVItem& item) { return item.type != TAVItem::kString && item.type != TAVItem::kData; }

}  // namespace

void PartItemReader::apply(const TAVItem& item) {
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

one_part_param& PartItemReader::part(int p) { return e_.partRecord(p, kBackground); }

void PartItemReader::applyAutomation(int p, std::string_view parameterKey, const TAVItem& item) {
    const one_parameter* row = partParameterByKey(parameterKey);
    if (!row || !item.dataValue) return;
    if (auto steps = unpackAutomationTrack(*item.dataValue)) part(p).automator->loadTrack(row->number, *steps);
}

void PartItemReader::applyColumn(int p, std::string_view columnKey, const TAVItem& item) {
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

void PartItemReader::applySlice(int p, char sliceDigit, const TAVItem& item) {
    auto index = patternkeys::partOfDigit(sliceDigit);
    if (!index || !item.dataValue) return;
    if (auto slice = readSlicePoints(*item.dataValue, std::size_t(*index))) part(p).slices[*index] = *slice;
}

void PartItemReader::applySample(int p, const TAVItem& item) {
    if (!item.dataValue) return;
    one_part_param& record = part(p);
    e_.sampleCache->releaseSample(record.sample);
    record.sample = e_.sampleCache->openSampleByHash(*item.dataValue);
    std::optional<std::string>& sourcePath = sourcePaths_[std::size_t(p)];
    if (record.sample) {
        e_.sampleCache->setSampleFolder(record.sample, sourcePath.value_or(""));
    } else if (!sourcePath) {
        sourcePath = std::string(kMissingSampleMarker);
    } else if (builtinwavetable::isBuiltIn(*sourcePath)) {
        importBuiltInWavetable(p, *sourcePath);
    }
    // Otherwise the part stays silent; its type stays as stored.
}

void PartItemReader::applySourcePath(int p, const TAVItem& item) {
    if (!item.stringValue) return;
    std::optional<std::string>& sourcePath = sourcePaths_[std::size_t(p)];
    const bool sampleMissing = sourcePath == kMissingSampleMarker;
    sourcePath = *item.stringValue;
    if (one_cached_sample* sample = part(p).sample) {
        e_.sampleCache->setSampleFolder(sample, *item.stringValue);
        sourcePath.reset();
    } else if (sampleMissing && builtinwavetable::isBuiltIn(*item.stringValue)) {
        importBuiltInWavetable(p, *item.stringValue);
    }
}

void PartItemReader::importBuiltInWavetable(int p, const std::string& sourcePath) {
    const std::optional<std::filesystem::path> file = builtinwavetable::bundleFile(sourcePath);
    if (!file) return;
    one_cached_sample* sample = nullptr;
    try {
        sample = e_.sampleCache->importWavetableFromFile(*file, true);
    } catch (const ResourceError&) {
        // A damaged installation leaves the part silent rather than the load unfinished.
    }
    if (!sample) return;
    e_.sampleCache->setSampleFolder(sample, sourcePath);
    part(p).sample = sample;
}

void PartItemReader::applyLabel(int p, const TAVItem& item) {
    if (item.stringValue) setLabel(part(p).label, *item.stringValue, kStoredLabelBytes);
}

void PartItemReader::applyPresetID(int p, const TAVItem& item) {
    if (isNumeric(item)) part(p).presetID = uint64_t(item.intValue);
}

void PartItemReader::applyParameter(int p, std::string_view parameterKey, const TAVItem& item) {
    const one_parameter* row = parameterKey.size() == 3 ? partParameterByKey(parameterKey) : nullptr;
    // A value that is not a finite number keeps the default.
    if (!row || !isNumeric(item) || !std::isfinite(item.floatValue)) return;
    e_.setParameter(partParamAddress(p, row->number), item.floatValue, kBackground);
}

}  // namespace tonvaro
