/*
 * Passes parameter changes to the engine and REC button calls to that button, and does nothing
 * when the one needed is absent.
 */
#include "app/ui/widgets/AppWidgetPanel.h"

#include "app/ui/widgets/RKButton.h"
#include "engine/core/QBDSP.h"

namespace tonvaro {

void AppWidgetPanel::safeSetParameter(QBParam address, float value) {
    if (QBDSP* e = engine()) e->safeSetParameter(address, value);
}

float AppWidgetPanel::safeSetDefaultParameterValue(QBParam address) {
    QBDSP* e = engine();
    // Without an engine the result is 0, which a caller can't tell from a real default of 0.
    return e ? e->safeSetDefaultParameterValue(address) : 0;
}

void AppWidgetPanel::blinkRecButton(int mask, int mode) {
    if (auto rec = recButton()) {
        rec->setBlinkMask(mask);
        rec->setBlinkMode(mode);
    }
}

void AppWidgetPanel::stopRecButtonBlinking() {
    if (auto rec = recButton()) rec->setBlinkMode(0);
}

void AppWidgetPanel::setRecButtonValue(int value) {
    if (auto rec = recButton()) rec->setValue(value);
}

}  // namespace tonvaro
