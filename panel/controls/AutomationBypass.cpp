/*
 * Switches the engine's automation bypass on for one remembered address and later off for that
 * same address.
 */
#include "panel/controls/AutomationBypass.h"

#include "engine/core/QBDSP.h"

namespace tonvaro {

void AutomationBypass::holdIfFree(QBDSP& e, bool canRecord, QBParam address) {
    if (!canRecord || e.recordingAutomation != 0 || address == 0) return;
    e.bypassAutomationParameter(address, true);
    address_ = address;
}

void AutomationBypass::release(QBDSP* e) {
    if (e && address_ != 0) e->bypassAutomationParameter(address_, false);
    // With 0 stored, a second release does nothing.
    address_ = 0;
}

}  // namespace tonvaro
