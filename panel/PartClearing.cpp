#include "panel/PartClearing.h"

#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"
#include "engine/store/SampleCache.h"
#include "engine/store/UndoMan.h"
#include "panel/StepEdits.h"

namespace tonvaro {

void clearPartNotes(QBDSP& engine, int32_t part, int32_t bar) {
    one_part_param& record = engine.partRecord(part & 15);
    const int first = bar >= 0 && bar < 8 ? bar * 16 : 0;
    const int count = bar >= 0 && bar < 8 ? 16 : 128;
    for (int step = first; step < first + count; ++step) {
        one_note& target = record.notes[step];
        one_note cleared = clearedStep();
        cleared.stroke = target.stroke;
        writeStep(target, cleared);
    }
}

void initPartSound(QBDSP& e, int32_t part, const std::function<void(int32_t address)>& setDefault) {
    for (int32_t number = 0; number < kPartAddressStride; ++number)
        if (partParameterByNumber(number)) setDefault(partParamAddress(part & 15, number));
    one_part_param& record = e.partRecord(part);
    if (record.sample && e.sampleCache) {
        // The pool keeps the slot while a voice still plays it.
        e.sampleCache->releaseSample(record.sample);
        record.sample = nullptr;
    }
    record.presetID = 0;
    record.previousNote = -1;
}

std::optional<std::string> undoOrRedo(UndoMan& undo, int direction) {
    if (direction > 0) {
        if (undo.redo()) return std::nullopt;
        return "Nothing to Redo";
    }
    const bool fresh = undo.isFresh();
    if (undo.undo()) return std::nullopt;
    return fresh ? "Nothing to Undo" : "Undo not available";
}

}  // namespace tonvaro
