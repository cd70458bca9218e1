#pragma once

#include <cstdint>
#include <memory>

#include "platform/sg/Geometry.h"
#include "panel/controls/AutomationBypass.h"
#include "panel/controls/QuickTaps.h"
#include "plugin/ui/SKControl.h"

namespace tonvaro {

class TAVTouch;

// What knob and fader share: touch ownership, the steps taken when a gesture
// starts and ends (undo step, automation recording and bypass), the quick
// taps (reset to default, restore and MIDI learn) and the common core of
// sending a value. Each control supplies its hit test, drag and value.
class SKValueControl : public SKControl {
public:
    // A touch released sooner than this after it began is a quick tap; quick
    // taps count while each begins sooner than this after the previous one.
    static constexpr double kQuickTapSeconds = quicktaps::kSeconds;
    // A drag farther than this (points along the drag axis) is never a tap.
    static constexpr double kTapSlop = quicktaps::kSlop;

    using SKControl::SKControl;

    // How a control's gesture departs from the common one.
    struct GestureStyle {
        bool showsParameter;          // shows a part parameter (1..63) at touch-down
        bool undoInStepEditor;        // adds the undo step also while the step editor is open
        bool heldPadKeepsRecording;   // a held pad in a note-playing pad mode keeps the pass going
    };

    bool canRecord = false;    // the control may record its gestures as automation
    bool recording = false;    // the current gesture is recorded
    bool drag = false;         // a touch is owned
    uint64_t touchhash = 0;    // the owned touch
    double tapTime = -1;       // when the last touch began or quick tap was counted
    int32_t doubletap = 0;     // quick taps counted: 0, 1, 2
    double resetingValue = 0;  // the value a third quick tap restores
    bool currentShiftHeld = false;
    sg::Point startpos;        // drag anchor in the control's space
    float startvalue = 0;      // position 0..1 at the anchor
    bool hasMoved = false;

    virtual bool touchBegan(const TAVTouch& touch) = 0;
    virtual bool touchMoved(const TAVTouch& touch) = 0;
    virtual void touchEnded(const TAVTouch& touch) = 0;
    // Sends the control's current value to the engine.
    virtual void transmitValue() = 0;
    // The plain value the control stands at.
    virtual float plainValue() const = 0;

protected:
    // Refusals before any hit test: parent hidden or running an animation,
    // or a touch already owned.
    bool refusesTouch() const;
    bool ownsTouch(const TAVTouch& touch) const;
    // Takes the touch, anchored at `position` with the control at `position01`,
    // and starts the gesture: learn target, undo, recording or bypass.
    void beginGesture(const TAVTouch& touch, sg::Point position, float position01, const GestureStyle& style);
    // Re-anchors the drag at `position`, also taking the panel's SHIFT state.
    void reanchor(sg::Point position, float position01);
    // Whether the panel's SHIFT state differs from the one the drag uses.
    bool shiftChanged() const;
    // Ends the gesture of the owned touch; false when none was owned.
    bool endGesture(const GestureStyle& style);
    // Counts a quick tap at gesture end and acts on the second and third.
    void countQuickTap(bool counts);
    // A drag beyond the tap slop is never a tap.
    void noteDragDistance(double distance);

    // The common core of sending: the parameter change and, while recording,
    // the recorded value.
    void sendPlainValue(float value);
    // A plain value as the engine's automation takes it: normalised on the
    // bound number's row.
    float normalizedForRecording(float value) const;

    // Second quick tap: keep the value to restore, reset to the default.
    virtual void resetToDefault() = 0;
    // Third quick tap: take the kept value again.
    virtual void restoreResetingValue() = 0;

private:
    void startRecording(QBParam address);
    void addUndoStep(QBParam address, const GestureStyle& style);
    void stopRecording(const GestureStyle& style);
    // Tells the panel the gesture holds the bound parameter, and lets it go.
    void grabParameter(QBParam address);
    void releaseParameter();

    AutomationBypass bypass_;
    QBParam grabbed_ = 0;  // the address the gesture holds; 0 none
};

}  // namespace tonvaro
