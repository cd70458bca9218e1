#pragma once

#include <cstdint>

#include "app/ui/widgets/AppControl.h"
#include "panel/controls/AutomationBypass.h"
#include "platform/sg/Geometry.h"
#include "platform/sg/Touch.h"

namespace tonvaro {

// What the app's knob and fader share: the claimed touch, the gesture start
// (learn target, quick-tap timing, undo step or automation recording, the
// automation bypass), the gesture end and the quick taps. Each control
// supplies its hit test, drag, value and its departures (GestureStyle).
class RKValueControl : public AppControl {
public:
    using AppControl::AppControl;

    struct GestureStyle {
        bool undoInStepEditor;  // adds the undo step also while the step editor is open
        bool looksAtPads;       // a held pad in a note-playing pad mode keeps the recording pass
    };

    bool canRecord = false;
    bool recording = false;
    bool drag = false;
    uint64_t touchhash = 0;
    double tapTime = -1;
    int32_t doubletap = 0;
    double resetingValue = 0;
    bool currentShiftHeld = false;
    bool hasMoved = false;
    sg::Point startpos;
    float startvalue = 0;

    virtual bool touchBegan(const sg::Touch& touch) = 0;
    virtual bool touchMoved(const sg::Touch& touch) = 0;
    virtual void touchEnded(const sg::Touch& touch) = 0;
    virtual void transmitValue() = 0;

protected:
    bool refusesTouch() const { return drag || parentBusy(); }
    bool ownsTouch(const sg::Touch& touch) const { return drag && touch.id() == touchhash; }
    // The gesture start; `value01` is the control's 0..1 position, `plain`
    // its value as the engine takes it.
    void beginGesture(const sg::Touch& touch, sg::Point position, float value01, float plain,
                      const GestureStyle& style);
    // SHIFT re-base: true when the panel's SHIFT state changed and the drag
    // was anchored again at `position`.
    bool rebaseOnShift(sg::Point position, float value01);
    // The gesture end before the quick taps; false when no touch was owned.
    bool endGesture(const GestureStyle& style);
    // Quick taps at the release; `counts` says whether this control counts them.
    void countQuickTap(bool counts);
    void noteDragDistance(double distance);
    // The value normalised on the bound parameter's row, for automation.
    float normalized(float plain) const;
    // Writes the value and, while recording, the automation value.
    void sendValue(float plain);

    virtual void resetToDefault() = 0;
    virtual void restoreResetingValue() = 0;

private:
    void startRecording(QBParam code, float plain);
    void stopRecording(const GestureStyle& style);

    AutomationBypass bypass_;
};

}  // namespace tonvaro
