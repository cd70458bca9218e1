#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/QBParam.h"
#include "platform/sg/Color.h"
#include "platform/sg/Geometry.h"

namespace tonvaro {

class AppControl;
class QBDSP;
class RKButton;
class RKPad;

// What the app's widgets ask of the front panel (and of its screen). The
// widgets hold it weakly; without a panel their calls do nothing. Main
// thread only.
class AppWidgetPanel {
public:
    virtual ~AppWidgetPanel() = default;

    // The app's one engine, or null.
    virtual QBDSP* engine() const = 0;

    virtual bool shiftHeld() const = 0;
    // MIDI learn: whether a target is armed; arming a control as the target.
    virtual bool midiLearnArmed() const = 0;
    virtual void setMidiLearnControl(std::shared_ptr<AppControl> control) = 0;
    // Cleared when a touch claimed by a learn-code button must not end learning.
    virtual void setTurnLearnOff(bool turnOff) = 0;

    virtual bool stepEditor() const = 0;
    virtual bool sliceEditor() const = 0;
    virtual int curSlice() const = 0;
    virtual int padMode() const = 0;
    // Performance pad 0..15, or null.
    virtual std::shared_ptr<RKPad> pad(int index) const = 0;
    // The note a pad plays in keyboard mode for the current part.
    virtual int noteForPad(int index) const = 0;
    // The REC button, or null.
    virtual std::shared_ptr<RKButton> recButton() const = 0;
    // The touch pad's mode bits: 1 ARPEG, 2 SCALE, 4 MFX.
    virtual int tpadmode() const = 0;

    // The frame counter (+1 per frame) and the frame-rate shift: 1 at the
    // 120-frames-per-second tier, else 0.
    virtual int frameCount() const = 0;
    virtual void setFrameCount(int count) = 0;
    virtual int frameCountShift() const = 0;

    virtual void showParameter(QBParam address) = 0;
    virtual void showPresetName() = 0;
    // 2 switches recording on or off.
    virtual void transportButton(int action) = 0;
    virtual void showCurrentSlice() = 0;
    virtual void selectPart(int part) = 0;
    virtual void refreshMixer() = 0;
    virtual void displayPadMode() = 0;
    virtual void displayPads() = 0;
    virtual void displayKeyLabels() = 0;
    virtual int editStep() const = 0;
    virtual void setEditStepMulti(int count) = 0;
    virtual sg::Color editLinesColor() const = 0;

    // Reordering the mixer by dragging a strip.
    virtual void startDraggingPart(int part) = 0;
    virtual void partDragToPosition(sg::Point inWorld) = 0;
    virtual void endDraggingPart() = 0;

    // The app's MIDI output of a control change (when sending is on and a
    // destination is there): the controller learned for `code`.
    virtual void sendMidiControlChange(int32_t code, int32_t value, int32_t part) = 0;

    // The screen.
    virtual void showMessage(const std::string& text) = 0;
    virtual void setStepCursor(int step) = 0;
    virtual void showPartColor() = 0;
};

}  // namespace tonvaro
