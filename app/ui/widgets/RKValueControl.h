#pragma once

#include <cstdint>

#include "app/ui/widgets/AppControl.h"
#include "panel/controls/ValueGesture.h"
#include "platform/sg/Geometry.h"
#include "platform/sg/Touch.h"

namespace tonvaro {

// What the app's knob and fader share: the gesture both panels' value
// controls make alike (ValueGesture), reached through the app's panel and
// touch, with the drag's anchor point. Each control supplies its hit test,
// drag, value and its departures (GestureStyle).
class RKValueControl : public AppControl, public ValueGesture {
public:
    explicit RKValueControl(std::shared_ptr<const sg::Clock> clock = defaultClock())
        : AppControl(std::move(clock)), ValueGesture(RecLightEnd::OutWhenPassEnds) {}

    struct GestureStyle {
        bool undoInStepEditor;  // adds the undo step also while the step editor is open
        bool looksAtPads;       // a held pad in a note-playing pad mode keeps the recording pass
    };

    sg::Point startpos;

    virtual bool touchBegan(const sg::Touch& touch) = 0;
    virtual bool touchMoved(const sg::Touch& touch) = 0;
    virtual void touchEnded(const sg::Touch& touch) = 0;

protected:
    bool refusesTouch() const { return drag || parentBusy(); }
    bool ownsTouch(const sg::Touch& touch) const { return ownsTouchId(touch.id()); }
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
    void countQuickTap(bool counts) { ValueGesture::countQuickTap(now(), counts); }
    // The value normalised on the bound parameter's row, for automation.
    float normalized(float plain) const { return ValueGesture::normalized(row(), plain); }
    // Writes the value and, while recording, the automation value.
    void sendValue(float plain);

private:
    const one_parameter* row() const;
    void makeLearnTarget() override { becomeLearnTarget(); }
    bool anyPadHeld() const override;
    // A blinking REC light stays lit with its blink mask.
    void stopRecLightBlinking(WidgetHost& host) override;
};

}  // namespace tonvaro
