#include "app/ui/widgets/RKValueControl.h"

#include "app/ui/widgets/AppWidgetPanel.h"
#include "app/ui/widgets/RKButton.h"
#include "app/ui/widgets/RKPad.h"
#include "engine/core/PlayMode.h"
#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"
#include "engine/store/SongList.h"
#include "engine/store/UndoMan.h"
#include "panel/controls/GestureRecording.h"
#include "panel/controls/QuickTaps.h"
#include "panel/controls/RecordingUndo.h"

namespace tonvaro {

namespace {

constexpr int kRecordOnOff = 2;
constexpr int kRecBlinkMask = 3, kRecBlinkMode = 1;
constexpr int kPads = 16;

bool anyPadHeld(const AppWidgetPanel& panel) {
    for (int i = 0; i < kPads; ++i)
        if (auto pad = panel.pad(i); pad && pad->pressed()) return true;
    return false;
}

}  // namespace

void RKValueControl::beginGesture(const sg::Touch& touch, sg::Point position, float value01, float plain,
                                  const GestureStyle& style) {
    auto panel = mainlayer();
    if (panel && panel->midiLearnArmed()) becomeLearnTarget();
    quicktaps::touchDown(tapTime, doubletap, now());
    drag = true;
    touchhash = touch.id();
    hasMoved = false;
    currentShiftHeld = panel && panel->shiftHeld();
    startpos = position;
    startvalue = value01;

    QBDSP* e = engine();
    if (!panel || !e) return;
    const QBParam code = effectiveCode();
    // Recording normalises on the parameter's row, so only a known code records.
    const bool records = gestureRecords(e->playMode, panel->stepEditor(), canRecord, e->recordingAutomation) &&
                         parameterByNumber(QBParam(parameter));
    if (records) {
        startRecording(code, plain);
    } else if (code != 0 && (style.undoInStepEditor || !panel->stepEditor())) {
        e->undoMan->addUndoForParameter(code);
    }
    bypass_.holdIfFree(*e, canRecord, code);
}

void RKValueControl::startRecording(QBParam code, float plain) {
    auto panel = mainlayer();
    QBDSP& e = *engine();
    addUndoBeforeRecording(e, *panel, e.curPart);
    e.beginRecordingParameter(code, normalized(plain));
    recording = true;
    e.recordingAutomation = 1;
    if (auto rec = panel->recButton()) {
        rec->setBlinkMask(kRecBlinkMask);
        rec->setBlinkMode(kRecBlinkMode);
    }
}

bool RKValueControl::rebaseOnShift(sg::Point position, float value01) {
    auto panel = mainlayer();
    const bool shift = panel && panel->shiftHeld();
    if (shift == currentShiftHeld) return false;
    currentShiftHeld = shift;
    startpos = position;
    startvalue = value01;
    return true;
}

bool RKValueControl::endGesture(const GestureStyle& style) {
    if (!drag) return false;
    drag = false;
    if (recording) stopRecording(style);
    bypass_.release(engine());
    return true;
}

// A recorded gesture is one pass: letting go also ends the transport's
// recording, except in song mode and, for the knob, while a pad plays.
void RKValueControl::stopRecording(const GestureStyle& style) {
    recording = false;
    auto panel = mainlayer();
    QBDSP* e = engine();
    if (!panel || !e) return;
    const bool passEnds =
        recordingPassEnds(e->globals.SSongMode != 0, style.looksAtPads, panel->padMode(), anyPadHeld(*panel));
    e->stopRecordingAllParameters();
    e->recordingAutomation = 0;
    auto rec = panel->recButton();
    // The fader puts the REC light out like the knob: a light left blinking
    // after its gesture ended would say that automation still records.
    if (rec && rec->blinkMode() != 0) {
        rec->setBlinkMode(0);
        rec->setValue(rec->blinkMask());
    }
    if (!passEnds) return;
    if (e->playMode & kRecording) panel->transportButton(kRecordOnOff);
    if (rec) rec->setValue(0);
}

void RKValueControl::countQuickTap(bool counts) {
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

void RKValueControl::noteDragDistance(double distance) { quicktaps::dragged(doubletap, distance); }

float RKValueControl::normalized(float plain) const {
    const one_parameter* row = parameter ? parameterByNumber(QBParam(parameter)) : nullptr;
    return row ? plainToNormalized(*row, plain) : plain;
}

void RKValueControl::sendValue(float plain) {
    QBDSP* e = engine();
    if (parameter == 0 || !e) return;
    const QBParam code = effectiveCode();
    e->safeSetParameter(code, plain);
    if (recording) e->registerParameterValue(code, normalized(plain));
}

}  // namespace tonvaro
