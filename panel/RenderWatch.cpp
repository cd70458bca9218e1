/*
 * Compares the current silence with the stored state, so a change is reported once, by the call
 * that notices it.
 */
#include "panel/RenderWatch.h"

namespace tonvaro {

RenderWatch::Change RenderWatch::check(double now, double timeOfLastRender) {
    const bool silent = now - timeOfLastRender > kOfflineAfterSeconds;
    if (silent == isOffline_) return Change::None;
    isOffline_ = silent;
    return silent ? Change::WentOffline : Change::CameBack;
}

}  // namespace tonvaro
