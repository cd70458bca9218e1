/*
 * Runs the shared life of a knob or fader gesture, from touch-down to release. The start claims
 * the touch, anchors the drag and opens the host's gesture, then either begins automation
 * recording or adds an undo step. While recording, each value sent to the host is also registered
 * with the engine in normalised form. The end undoes these steps using the address and flags kept
 * from the start, because the binding may resolve elsewhere by then.
 */
#include "panel/controls/ValueGesture.h"

#include "engine/core/PlayMode.h"
#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"
#include "engine/core/RecordingAutomation.h"
#include "engine/store/UndoMan.h"
#include "panel/WidgetHost.h"
#include "panel/controls/GestureRecording.h"
#include "panel/controls/QuickTaps.h"
#include "panel/controls/RecordingUndo.h"

namespace tonvaro {

namespace {

constexpr int kRecordOnOff = 2;  // the panel's transport action that switches recording
constexpr int kRecBlinkMask = 3, kRecBlinkMode = 1;
constexpr int32_t kFirstPartParameter = 1, kLastPartParameter = 63;

}  // namespace

void ValueGesture::beginGesture(WidgetHost* host, bool learnArmed, uint64_t touchId, double now, float position01,
                                const Binding& binding, float plain, const Style& style) {
    if (host && learnArmed) makeLearnTarget();
    quicktaps::touchDown(tapTime, doubletap, now);
    drag = true;
    hasMoved = false;
    touchhash = touchId;
    anchorAt(host, position01);
    if (!host) return;

    // The address is kept: the current part may change while the finger
    // holds a part-relative control, and the release must name what was
    // grabbed.
    if (binding.parameter != 0) {
        grabbed_ = binding.address;
        host->parameterGesture(binding.address, true);
    }
    if (style.showsParameter && binding.parameter >= kFirstPartParameter && binding.parameter <= kLastPartParameter)
        host->showParameter(binding.address);

    QBDSP* e = host->engine();
    if (!e) return;
    // Only a bound control with a table row records: the automation keys its
    // tracks by parameter and normalises on the row.
    if (gestureRecords(e->playMode, host->stepEditor(), canRecord, e->recordingAutomation) && binding.row)
        startRecording(*host, binding, plain);
    else if (binding.address != 0 && (style.undoInStepEditor || !host->stepEditor()))
        e->undoMan->addUndoForParameter(binding.address);
    bypass_.holdIfFree(*e, canRecord, binding.address);
}

void ValueGesture::startRecording(WidgetHost& host, const Binding& binding, float plain) {
    QBDSP& e = *host.engine();
    // The undo step is taken before the first value is recorded, so undoing brings back the
    // automation as it was before the touch.
    addUndoBeforeRecording(e, host, e.curPart);
    e.beginRecordingParameter(binding.address, normalized(binding.row, plain));
    recording = true;
    e.recordingAutomation = kControlRecording;
    host.blinkRecButton(kRecBlinkMask, kRecBlinkMode);
}

void ValueGesture::anchorAt(const WidgetHost* host, float position01) {
    // A missing host counts as SHIFT not held, here and in shiftChanged, so a drag without a panel
    // sees no change.
    currentShiftHeld = host && host->shiftHeld();
    startvalue = position01;
}

bool ValueGesture::shiftChanged(const WidgetHost* host) const {
    return (host && host->shiftHeld()) != currentShiftHeld;
}

bool ValueGesture::endGesture(WidgetHost* host, const Style& style) {
    // Clearing drag makes a second end for the same touch return false and do nothing.
    if (!drag) return false;
    drag = false;
    if (recording) stopRecording(host, style);
    bypass_.release(host ? host->engine() : nullptr);
    if (grabbed_ != 0) {
        if (host) host->parameterGesture(grabbed_, false);
        grabbed_ = 0;
    }
    return true;
}

// A recorded gesture is one pass: letting go also ends the transport's
// recording, except in song mode and, for a control that looks at the pads,
// while a pad plays.
void ValueGesture::stopRecording(WidgetHost* host, const Style& style) {
    recording = false;
    QBDSP* e = host ? host->engine() : nullptr;
    if (!e) return;
    // A pass that goes on still ends this gesture's own recording and blinking below; it just
    // leaves the transport and the light's value alone.
    const bool passEnds =
        recordingPassEnds(e->globals.SSongMode != 0, style.looksAtPads, host->padMode(), anyPadHeld());
    e->stopRecordingAllParameters();
    e->recordingAutomation = kNotRecordingAutomation;
    stopRecLightBlinking(*host);
    if (!passEnds) return;
    // Read before the transport action, which can change playMode, because the light's decision
    // below still needs the earlier state.
    const bool recordingOn = (e->playMode & kRecording) != 0;
    if (recordingOn) host->transportButton(kRecordOnOff);
    if (recordingOn || recLightEnd_ == RecLightEnd::OutWhenPassEnds) host->setRecButtonValue(0);
}

void ValueGesture::stopRecLightBlinking(WidgetHost& host) { host.stopRecButtonBlinking(); }

void ValueGesture::countQuickTap(double now, bool counts) {
    switch (quicktaps::release(tapTime, doubletap, now, counts)) {
        case quicktaps::Step::Reset: resetToDefault(); break;
        case quicktaps::Step::RestoreAndLearn:
            // The order matters: transmitValue sends the control's current value, so the kept one
            // must be back in place first.
            restoreResetingValue();
            transmitValue();
            makeLearnTarget();
            break;
        case quicktaps::Step::None: break;
    }
}

void ValueGesture::noteDragDistance(double distance) { quicktaps::dragged(doubletap, distance); }

void ValueGesture::sendValue(WidgetHost* host, QBParam address, const one_parameter* row, float plain) const {
    if (address == 0 || !host) return;
    // The host takes the plain value, while the automation takes the normalised one. A control can
    // therefore play its value without recording it.
    host->safeSetParameter(address, plain);
    QBDSP* e = host->engine();
    if (recording && e) e->registerParameterValue(address, normalized(row, plain));
}

float ValueGesture::normalized(const one_parameter* row, float plain) {
    // Without a table row there is no range to normalise on, so the value passes unchanged;
    // beginGesture starts no recording for such a control.
    return row ? plainToNormalized(*row, plain) : plain;
}

}  // namespace tonvaro
