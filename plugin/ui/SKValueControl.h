#pragma once

#include <cstdint>
#include <memory>

#include "panel/controls/QuickTaps.h"
#include "panel/controls/ValueGesture.h"
#include "platform/sg/Geometry.h"
#include "plugin/ui/SKControl.h"

namespace tonvaro {

class TAVTouch;

// What knob and fader share: the gesture both panels' value controls make
// alike (ValueGesture: touch ownership, the steps taken when a gesture
// starts and ends, the quick taps and the core of sending a value), reached
// through the plug-in's panel and touch, with the drag's anchor point. Each
// control supplies its hit test, drag and value.
class SKValueControl : public SKControl, public ValueGesture {
public:
    // A touch released sooner than this after it began is a quick tap; quick
    // taps count while each begins sooner than this after the previous one.
    static constexpr double kQuickTapSeconds = quicktaps::kSeconds;
    // A drag farther than this (points along the drag axis) is never a tap.
    static constexpr double kTapSlop = quicktaps::kSlop;

    explicit SKValueControl(std::shared_ptr<const sg::Clock> clock = defaultClock())
        : SKControl(std::move(clock)), ValueGesture(RecLightEnd::OutWhenRecordingSwitchedOff) {}

    using GestureStyle = ValueGesture::Style;

    sg::Point startpos;  // drag anchor in the control's space

    virtual bool touchBegan(const TAVTouch& touch) = 0;
    virtual bool touchMoved(const TAVTouch& touch) = 0;
    virtual void touchEnded(const TAVTouch& touch) = 0;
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
    void countQuickTap(bool counts) { ValueGesture::countQuickTap(now(), counts); }

    // The common core of sending: the parameter change and, while recording,
    // the recorded value.
    void sendPlainValue(float value);
    // A plain value as the engine's automation takes it: normalised on the
    // bound number's row.
    float normalizedForRecording(float value) const { return normalized(definition(), value); }

private:
    void makeLearnTarget() override { becomeLearnTarget(); }
    bool anyPadHeld() const override;
};

}  // namespace tonvaro
