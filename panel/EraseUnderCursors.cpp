#include "panel/EraseUnderCursors.h"

#include "engine/core/QBDSP.h"
#include "engine/store/UndoMan.h"
#include "panel/StepEdits.h"
#include "panel/StepUnderCursor.h"

namespace tonvaro {

void eraseUnderCursors(QBDSP& engine, const std::array<bool, 16>& heldPads, uint32_t& eraseSessionID) {
    UndoMan* undo = engine.undoMan.get();
    for (int part = 0; part < 16; ++part) {
        if (!heldPads[size_t(part)]) continue;
        if (undo)
            if (uint32_t id = undo->beginSession()) eraseSessionID = id;
        one_part_param& record = engine.partRecord(part);
        const int index =
            stepUnderCursor(record.cursor, record.cursor_page, record.lastStep, engine.patternParams.patternLength);
        one_note& step = record.notes[size_t(index)];
        if (!step.on) continue;
        if (undo) undo->addUndoForNote(index, part);
        // The render thread may be reading this very step: the rewrite goes
        // through the busy hand-over like every other step write.
        one_note cleared = clearedStep();
        cleared.stroke = step.stroke;
        writeStep(step, cleared);
    }
}

}  // namespace tonvaro
