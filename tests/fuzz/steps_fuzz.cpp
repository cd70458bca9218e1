// Step columns, slices and automation as stored blocks: whatever a block
// holds, the steps, slices and automation steps that come out are ones the
// sequencer can play. The first input byte picks what the rest is read as.
#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/core/QBDSP.h"
#include "engine/render/QBATM.h"
#include "engine/store/PatternKeys.h"
#include "engine/store/StepBlocks.h"
#include "tests/fuzz/FuzzCheck.h"

using namespace tonvaro;

namespace {

bool playable(const one_note& step) {
    const bool notes = std::all_of(std::begin(step.midinote), std::end(step.midinote), [](int8_t n) { return n >= -1; });
    return notes && step.vel >= 0 && step.vel <= 127 && !step.busy && std::isfinite(step.shift) &&
           std::isfinite(step.len) && step.slice >= 0 && step.slice <= 16;
}

void checkSteps(const std::optional<std::vector<one_note>>& steps) {
    if (!steps) return;
    for (const one_note& step : *steps) {
        fuzz::require(playable(step), "a read step is playable");
        const one_note again = checkedStep(step);
        fuzz::require(std::memcmp(&again, &step, sizeof step) == 0, "a read step is already checked");
    }
}

void checkSlice(const one_slice& slice) {
    fuzz::require(slice.start >= 0 && slice.start <= 1 && slice.len >= 0 && slice.len <= 1, "slice points in 0..1");
    fuzz::require(std::isfinite(slice.pitch), "a finite slice pitch");
}

void readColumns(std::span<const uint8_t> bytes) {
    // Each column value of the block, through every column the loader reads.
    one_note step;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const patternkeys::StepColumn& column = patternkeys::savedStepColumns()[bytes[i] % 10];
        patternkeys::applyColumnValue(step, column.field, uint16_t(bytes[i + 1] << 8 | bytes[i]));
        fuzz::require(playable(step), "a step after a column value is playable");
    }
}

void readAutomation(std::span<const uint8_t> bytes) {
    static std::unique_ptr<QBDSP> engine = QBDSP::create();
    static QBATM automation(engine.get(), 0);
    if (bytes.empty()) return;
    automation.clear();
    const int32_t code = partParamAddress(0, bytes[0] % 64);
    if (!automation.loadTrackFromBytes(code, bytes.subspan(1))) return;
    for (uint16_t step : automation.getAutomationForParam(code))
        fuzz::require(step == 0 || (step & 0xC000) == QBATM::kSetBit, "automation steps unset or set values");
    for (double cursor = 0; cursor < QBATM::kPatternSteps; cursor += 13.5) automation.playAutomationAtCursor(cursor);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::span<const uint8_t> rest = fuzz::bytes(data + 1, size - 1);
    const plist::Value block(plist::Data(rest.begin(), rest.end()));
    switch (data[0] % 5) {
        case 0: checkSteps(readStepBlock(&block, kStepsPerPart)); break;
        case 1: checkSteps(readStepBlock(&block, 16)); break;
        case 2:
            if (auto slices = readSliceBlock(&block))
                for (const one_slice& slice : *slices) checkSlice(slice);
            if (auto points = readSlicePoints(*block.data(), rest.empty() ? 0 : rest[0] % 17)) checkSlice(*points);
            break;
        case 3: readColumns(rest); break;
        case 4: readAutomation(rest); break;
    }
    return 0;
}
