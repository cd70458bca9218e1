#pragma once

#include "platform/rt.h"

namespace tonvaro {

// Hands the engine between the live audio thread and an offline export.
// The audio thread brackets each block it renders with beginLiveBlock() and
// endLiveBlock(); an export calls takeEngineForExport(), which raises the
// process-wide export mode and returns once no live block is under way, so
// from then on the export thread alone touches the engine until it calls
// releaseEngineFromExport().
namespace exporthandover {

// Audio thread: true when this block may render the engine; false while an
// export owns it (the block then plays silence). Never waits.
TONVARO_RT bool beginLiveBlock();
// Audio thread: the block that beginLiveBlock() admitted is over.
TONVARO_RT void endLiveBlock();

// Export thread: sets the export mode to 1 and waits for a live block that
// had already begun to end.
void takeEngineForExport();
// Export thread: back to normal rendering (export mode 0).
void releaseEngineFromExport();

}  // namespace exporthandover
}  // namespace tonvaro
