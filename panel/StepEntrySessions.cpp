/*
 * Ends both sessions through one loop; an id of 0 means not open, so calling it again does
 * nothing.
 */
#include "panel/StepEntrySessions.h"

#include "engine/store/UndoMan.h"

namespace tonvaro {

void closeStepEntrySessions(UndoMan* undo, uint32_t& seqSessionID, uint32_t& eraseSessionID) {
    for (uint32_t* id : {&seqSessionID, &eraseSessionID}) {
        if (*id == 0) continue;
        if (undo) undo->endSession(*id);
        *id = 0;
    }
}

}  // namespace tonvaro
