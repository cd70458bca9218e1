/*
 * Connects the shared value gesture to the app's panel, touches and parameter table. The panel is
 * looked up again for each step and handed on as a plain pointer, which is null while no panel is
 * attached. A gesture opens with beginGesture, may be re-anchored and send values, and closes with
 * endGesture.
 */
#include "app/ui/widgets/RKValueControl.h"

#include "app/ui/widgets/AppWidgetPanel.h"
#include "app/ui/widgets/RKButton.h"
#include "app/ui/widgets/RKPad.h"
#include "engine/core/QBParameters.h"

namespace tonvaro {

namespace {

constexpr int kPads = 16;

ValueGesture::Style gestureStyle(const RKValueControl::GestureStyle& style) {
    return {false, style.undoInStepEditor, style.looksAtPads};
}

}  // namespace

void RKValueControl::beginGesture(const sg::Touch& touch, sg::Point position, float value01, float plain,
                                  const GestureStyle& style) {
    auto panel = mainlayer();
    startpos = position;
    ValueGesture::beginGesture(panel.get(), panel && panel->midiLearnArmed(), touch.id(), now(), value01,
                               {parameter, effectiveCode(), row()}, plain, gestureStyle(style));
}

bool RKValueControl::rebaseOnShift(sg::Point position, float value01) {
    auto panel = mainlayer();
    if (!shiftChanged(panel.get())) return false;
    // Value and point are anchored together, so the drag continues from the current value and does
    // not jump when SHIFT changes.
    anchorAt(panel.get(), value01);
    startpos = position;
    return true;
}

bool RKValueControl::endGesture(const GestureStyle& style) {
    return ValueGesture::endGesture(mainlayer().get(), gestureStyle(style));
}

void RKValueControl::sendValue(float plain) {
    ValueGesture::sendValue(mainlayer().get(), effectiveCode(), row(), plain);
}

// Parameter 0 means that nothing is bound and gives null.
const one_parameter* RKValueControl::row() const {
    return parameter ? parameterByNumber(QBParam(parameter)) : nullptr;
}

bool RKValueControl::anyPadHeld() const {
    auto panel = mainlayer();
    if (!panel) return false;
    for (int i = 0; i < kPads; ++i)
        if (auto pad = panel->pad(i); pad && pad->pressed()) return true;
    return false;
}

// The fader puts the REC light out like the knob: a light left blinking
// after its gesture ended would say that automation still records.
void RKValueControl::stopRecLightBlinking(WidgetHost&) {
    auto panel = mainlayer();
    auto rec = panel ? panel->recButton() : nullptr;
    // A light that is not blinking keeps its value.
    if (rec && rec->blinkMode() != 0) {
        rec->setBlinkMode(0);
        rec->setValue(rec->blinkMask());
    }
}

}  // namespace tonvaro
