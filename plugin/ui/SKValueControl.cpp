#include "plugin/ui/SKValueControl.h"

#include <cmath>

#include "engine/core/PlayMode.h"
#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"
#include "engine/store/SongList.h"
#include "engine/store/UndoMan.h"
#include "panel/controls/GestureRecording.h"
#include "panel/controls/QuickTaps.h"
#include "panel/controls/RecordingUndo.h"
#include "plugin/ui/TAVTouch.h"
#include "plugin/ui/WidgetPanel.h"

namespace tonvaro {

namespace {

constexpr int kRecordOnOff = 2;
constexpr int kRecBlinkMask = 3;
constexpr int kRecBlinkMode = 1;

}  // namespace

bool SKValueControl::refusesTouch() const {
    if (drag) return true;
    const sg::Node* up = parent();
    return up && (up->isHidden() || up->hasActions());
}

bool SKValueControl::ownsTouch(const TAVTouch& touch) const { return drag && touch.hash() == touchhash; }

void SKValueControl::beginGesture(const TAVTouch& touch, sg::Point position, float position01,
                                  const GestureStyle& style) {
    auto panel = mainlayer();
    if (panel && panel->midiLearnControl()) becomeLearnTarget();

    quicktaps::touchDown(tapTime, doubletap, now());

    drag = true;
    hasMoved = false;
    touchhash = touch.hash();
    reanchor(position, position01);

    const QBParam address = resolvedAddress();
    grabParameter(address);
    if (panel && style.showsParameter && parameter >= 1 && parameter <= 63) panel->showParameter(address);

    QBDSP* e = engine();
    if (!panel || !e) return;
    // Only a bound control with a table row records: the automation keys its
    // tracks by parameter and normalises on the row.
    const bool records =
        gestureRecords(e->playMode, panel->stepEditor(), canRecord, e->recordingAutomation) && definition();
    if (records)
        startRecording(address);
    else
        addUndoStep(address, style);
    bypass_.holdIfFree(*e, canRecord, address);
}

void SKValueControl::startRecording(QBParam address) {
    auto panel = mainlayer();
    QBDSP& e = *engine();
    addUndoBeforeRecording(e, *panel, e.curPart);
    e.beginRecordingParameter(address, normalizedForRecording(plainValue()));
    recording = true;
    e.recordingAutomation = 1;
    panel->blinkRecButton(kRecBlinkMask, kRecBlinkMode);
}

void SKValueControl::addUndoStep(QBParam address, const GestureStyle& style) {
    if (parameter == 0) return;
    if (!style.undoInStepEditor && mainlayer()->stepEditor()) return;
    engine()->undoMan->addUndoForParameter(address);
}

void SKValueControl::reanchor(sg::Point position, float position01) {
    auto panel = mainlayer();
    currentShiftHeld = panel && panel->shiftHeld();
    startpos = position;
    startvalue = position01;
}

bool SKValueControl::shiftChanged() const {
    auto panel = mainlayer();
    return (panel && panel->shiftHeld()) != currentShiftHeld;
}

bool SKValueControl::endGesture(const GestureStyle& style) {
    if (!drag) return false;
    drag = false;
    if (recording) stopRecording(style);
    bypass_.release(engine());
    releaseParameter();
    return true;
}

// The address is kept: the current part may change while the finger holds
// a part-relative control, and the release must name what was grabbed.
void SKValueControl::grabParameter(QBParam address) {
    auto panel = mainlayer();
    if (parameter == 0 || !panel) return;
    grabbed_ = address;
    panel->parameterGesture(address, true);
}

void SKValueControl::releaseParameter() {
    if (grabbed_ == 0) return;
    if (auto panel = mainlayer()) panel->parameterGesture(grabbed_, false);
    grabbed_ = 0;
}

void SKValueControl::stopRecording(const GestureStyle& style) {
    recording = false;
    auto panel = mainlayer();
    QBDSP* e = engine();
    if (!panel || !e) return;
    const bool passEnds = recordingPassEnds(e->globals.SSongMode != 0, style.heldPadKeepsRecording,
                                            panel->padMode(), panel->anyPadPressed());
    e->stopRecordingAllParameters();
    e->recordingAutomation = 0;
    panel->stopRecButtonBlinking();
    if (!passEnds) return;
    if (e->playMode & kRecording) {
        panel->transportButton(kRecordOnOff);
        panel->setRecButtonValue(0);
    }
}

void SKValueControl::countQuickTap(bool counts) {
    switch (quicktaps::release(tapTime, doubletap, now(), counts)) {
        case quicktaps::Step::Reset: resetToDefault(); break;
        case quicktaps::Step::RestoreAndLearn:
            restoreResetingValue();
            transmitValue();
            becomeLearnTarget();
            break;
        case quicktaps::Step::None: break;
    }
}

void SKValueControl::noteDragDistance(double distance) {
    quicktaps::dragged(doubletap, distance);
}

void SKValueControl::sendPlainValue(float value) {
    auto panel = mainlayer();
    if (parameter == 0 || !panel) return;
    const QBParam address = resolvedAddress();
    panel->safeSetParameter(address, value);
    QBDSP* e = engine();
    if (recording && e) e->registerParameterValue(address, normalizedForRecording(value));
}

float SKValueControl::normalizedForRecording(float value) const {
    const one_parameter* row = definition();
    return row ? plainToNormalized(*row, value) : value;
}

}  // namespace tonvaro
