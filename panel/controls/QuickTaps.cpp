/*
 * Counts quick taps from times the caller supplies and turns the second and third into a step for
 * the control.
 */
#include "panel/controls/QuickTaps.h"

#include <cmath>

namespace tonvaro::quicktaps {

void touchDown(double& tapTime, int32_t& count, double now) {
    if (now - tapTime >= kSeconds) count = 0;
    tapTime = now;
}

Step release(double& tapTime, int32_t& count, double now, bool counts) {
    if (!counts || now - tapTime >= kSeconds) {
        count = 0;
        return Step::None;
    }
    // The count before this tap: 1 means this is the second, and the count stays at 2 so a third
    // can follow.
    const int32_t previous = count++;
    tapTime = now;
    if (previous == 1) return Step::Reset;
    if (previous == 2) {
        count = 0;
        return Step::RestoreAndLearn;
    }
    return Step::None;
}

void dragged(int32_t& count, double distance) {
    if (std::fabs(distance) > kSlop) count = 0;
}

}  // namespace tonvaro::quicktaps
