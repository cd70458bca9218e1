#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "panel/WidgetHost.h"
#include "platform/sg/Color.h"
#include "platform/sg/Geometry.h"

namespace tonvaro {

class AppControl;
class RKButton;
class RKPad;

// What the app's widgets ask of the front panel (and of its screen): the
// calls both panels share (WidgetHost) and those that name the app's own
// widgets. The app has no plug-in host between its controls and the engine:
// parameter changes go to the engine directly and gestures tell nobody.
// Main thread only.
class AppWidgetPanel : public WidgetHost {
public:
    // Straight to the engine (nothing without one).
    void safeSetParameter(QBParam address, float value) override;
    void parameterGesture(QBParam, bool) override {}
    float safeSetDefaultParameterValue(QBParam address) override;
    // Through the REC button, when there is one.
    void blinkRecButton(int mask, int mode) override;
    void stopRecButtonBlinking() override;
    void setRecButtonValue(int value) override;

    // MIDI learn: whether a target is armed; arming a control as the target.
    virtual bool midiLearnArmed() const = 0;
    virtual void setMidiLearnControl(std::shared_ptr<AppControl> control) = 0;

    // Performance pad 0..15, or null.
    virtual std::shared_ptr<RKPad> pad(int index) const = 0;
    // The REC button, or null.
    virtual std::shared_ptr<RKButton> recButton() const = 0;

    // The frame-rate shift: 1 at the 120-frames-per-second tier, else 0.
    virtual int frameCountShift() const = 0;
    virtual sg::Color editLinesColor() const = 0;

    // Reordering the mixer by dragging a strip.
    virtual void startDraggingPart(int part) = 0;
    virtual void partDragToPosition(sg::Point inWorld) = 0;
    virtual void endDraggingPart() = 0;

    // The app's MIDI output of a control change (when sending is on and a
    // destination is there): the controller learned for `code`.
    virtual void sendMidiControlChange(int32_t code, int32_t value, int32_t part) = 0;

    // The screen.
    virtual void setStepCursor(int step) = 0;
    virtual void showPartColor() = 0;
};

}  // namespace tonvaro
