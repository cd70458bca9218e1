#include "panel/PartClearing.h"

#include "engine/core/QBDSP.h"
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
