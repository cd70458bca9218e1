// The app's tempo parameter: applied at once and handed to the Link session.
#include "app/engine/AppEngine.h"
#include "app/engine/LinkTimingRecord.h"
#include "app/engine/RenderThreadMark.h"

namespace tonvaro {

void AppEngine::applyTempoParameter(float tempo) {
    // While an outside tempo leads through a pattern switch, or Tempo Lock is
    // on, the pattern's tempo is only stored.
    if (denyTempoChange || globals.STempoLock != 0) return;
    if (linkTiming) {
        if (insideAppRenderBlock()) {
            linkTiming->requestTempoFromRenderThread(tempo);
        } else {
            // Off the render thread, the one place that may wait for the lock.
            TONVARO_RT_TRUSTED(linkTiming->requestTempo(tempo));
        }
    }
    processTempoChange(tempo, false);
    kTIME = double(kSAMPLERATE) * 15.0 * patternParams.beatCoeff / currentTempo;
}

}  // namespace tonvaro
