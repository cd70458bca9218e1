#pragma once

#include <cstdint>

#include "engine/core/QBParam.h"
#include "panel/controls/AutomationBypass.h"

namespace tonvaro {

class WidgetHost;
struct one_parameter;

// What both panels' knobs and faders decide alike about a gesture once the
// control's own hit test took the touch: the claimed finger, the steps at
// its start (learn target, quick-tap timing, the host's gesture, undo step
// or automation recording with the REC light, the automation bypass), the
// steps at its end, the quick taps (reset, restore and learn) and the core
// of sending a value. The control supplies its value and the calls that
// name its own build (the hooks below). Main thread only.
class ValueGesture {
public:
    // How a control's gesture departs from the common one.
    struct Style {
        bool showsParameter;    // shows a part parameter (1..63) on the screen at touch-down
        bool undoInStepEditor;  // adds the undo step also while the step editor is open
        bool looksAtPads;       // a held pad in a note-playing pad mode keeps the recording pass going
    };

    // How the REC light ends with a recorded gesture, which the panels do
    // apart: the plug-in's goes out only when the gesture switched the
    // transport's recording off; the app's goes out whenever the gesture
    // ends the recording pass.
    enum class RecLightEnd { OutWhenRecordingSwitchedOff, OutWhenPassEnds };

    explicit ValueGesture(RecLightEnd recLightEnd) : recLightEnd_(recLightEnd) {}
    virtual ~ValueGesture() = default;

    bool canRecord = false;    // the control may record its gestures as automation
    bool recording = false;    // the current gesture is recorded
    bool drag = false;         // a touch is owned
    uint64_t touchhash = 0;    // the owned touch
    double tapTime = -1;       // when the last touch began or quick tap was counted
    int32_t doubletap = 0;     // quick taps counted: 0, 1, 2
    double resetingValue = 0;  // the value a third quick tap restores
    bool currentShiftHeld = false;
    bool hasMoved = false;
    float startvalue = 0;      // position 0..1 at the drag's anchor

    // Sends the control's current value to the engine.
    virtual void transmitValue() = 0;

protected:
    // The control's binding as the gesture acts on it: the bound number, the
    // address it resolves to now and the bound number's table row (or null).
    struct Binding {
        int32_t parameter;
        QBParam address;
        const one_parameter* row;
    };

    bool ownsTouchId(uint64_t id) const { return drag && id == touchhash; }
    // Takes the touch and starts the gesture, with the control at
    // `position01` and `plain` as the engine takes it. `host` may be null
    // (no panel): the finger is followed, nothing is sent.
    void beginGesture(WidgetHost* host, bool learnArmed, uint64_t touchId, double now, float position01,
                      const Binding& binding, float plain, const Style& style);
    // Anchors the drag at the control's `position01`, with the panel's SHIFT
    // state now (the control keeps the anchor's touch point).
    void anchorAt(const WidgetHost* host, float position01);
    // Whether the panel's SHIFT state differs from the one the drag uses.
    bool shiftChanged(const WidgetHost* host) const;
    // Ends the gesture of the owned touch; false when none was owned.
    bool endGesture(WidgetHost* host, const Style& style);
    // Counts a quick tap at the release (when `counts`) and acts on the
    // second (reset) and third (restore and learn).
    void countQuickTap(double now, bool counts);
    // A drag beyond the tap slop is never a tap.
    void noteDragDistance(double distance);
    // The plain value at `address` and, while recording, its automation
    // value normalised on `row`. Nothing for an unbound control (address 0).
    void sendValue(WidgetHost* host, QBParam address, const one_parameter* row, float plain) const;
    // A plain value as the engine's automation takes it: normalised on `row`.
    static float normalized(const one_parameter* row, float plain);

    // Second quick tap: keep the value to restore, reset to the default.
    virtual void resetToDefault() = 0;
    // Third quick tap: take the kept value again.
    virtual void restoreResetingValue() = 0;
    // Makes this control the panel's MIDI-learn target.
    virtual void makeLearnTarget() = 0;
    // Whether any of the panel's 16 pads is held.
    virtual bool anyPadHeld() const = 0;
    // Stops the REC light's blinking as a recorded gesture ends: the host's
    // stop, unless the build leaves the light otherwise (the app's stays lit
    // with its blink mask).
    virtual void stopRecLightBlinking(WidgetHost& host);

private:
    void startRecording(WidgetHost& host, const Binding& binding, float plain);
    void stopRecording(WidgetHost* host, const Style& style);

    RecLightEnd recLightEnd_;
    AutomationBypass bypass_;
    QBParam grabbed_ = 0;  // the address the host's gesture holds; 0 none
};

}  // namespace tonvaro
