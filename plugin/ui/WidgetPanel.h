#pragma once

#include <memory>
#include <vector>

#include "engine/core/QBParam.h"
#include "platform/sg/Color.h"

namespace tonvaro {

class QBDSP;
class SKButton;
class SKControl;
class SKPad;
class ScreenServices;

// What the panel's controls ask of the front panel that owns them. Controls
// hold it weakly: once the panel is gone their calls through it do nothing.
// Main thread only.
class WidgetPanel {
public:
    virtual ~WidgetPanel() = default;

    // The engine the panel serves, or null.
    virtual QBDSP* qbdsp() const = 0;

    // Parameter changes, through the host's parameter when the panel runs
    // inside the audio unit so that the host sees them.
    virtual void safeSetParameter(QBParam address, float value) = 0;
    // A control's gesture on a parameter begins (grabbed) or ends; the host
    // hears of it when the panel runs inside the audio unit.
    virtual void parameterGesture(QBParam address, bool grabbed) = 0;
    // Resets a parameter to its table default and gives the default.
    virtual float safeSetDefaultParameterValue(QBParam address) = 0;
    // Shows a part parameter's name and value on the screen.
    virtual void showParameter(QBParam address) = 0;
    virtual void showPresetName() = 0;

    // MIDI learn: the armed target (null when learn is off), and arming a
    // control as the new target (null ends learn).
    virtual std::shared_ptr<SKControl> midiLearnControl() const = 0;
    virtual void setMidiLearnControl(std::shared_ptr<SKControl> control) = 0;

    virtual bool shiftHeld() const = 0;
    // 2 switches recording on or off.
    virtual void transportButton(int action) = 0;

    virtual bool stepEditor() const = 0;
    virtual bool sliceEditor() const = 0;
    virtual int curSlice() const = 0;
    // Shows the current slice's start, end and pitch on the edit knobs.
    virtual void showCurrentSlice() = 0;
    virtual int padMode() const = 0;
    // Whether any of the 16 pads is held.
    virtual bool anyPadPressed() const = 0;

    // The REC button: starts blinking with a mask and mode; stops a blinking
    // one, leaving it lit with its blink mask; sets its value.
    virtual void blinkRecButton(int mask, int mode) = 0;
    virtual void stopRecButtonBlinking() = 0;
    virtual void setRecButtonValue(int value) = 0;

    // The frame counter (+1 per frame at 60 frames per second) that phases
    // the state blinking of all buttons alike.
    virtual int frameCount() const = 0;
    virtual void setFrameCount(int count) = 0;
    // Cleared when a touch claimed by a learn-code button must not end learning.
    virtual void setTurnLearnOff(bool turnOff) = 0;

    // The screen, or null.
    virtual ScreenServices* screen() = 0;
    // Makes a part current (not while automation is recording).
    virtual void selectPart(int part) = 0;
    // Redraws the 16 mixer strips from the engine's values.
    virtual void refreshMixer() = 0;
    // Redraws the pads for the current pad mode.
    virtual void displayPadMode() = 0;

    // The buttons the panel routes touches, MIDI learn and frame updates to.
    virtual std::vector<std::shared_ptr<SKButton>>& buttons() = 0;
    // Redraw the 16 pads for the current page and mode; their key names.
    virtual void displayPads() = 0;
    virtual void displayKeyLabels() = 0;
    // The step edited in the step editor and the multi-step edit count.
    virtual int editStep() const = 0;
    virtual void setEditStepMulti(int count) = 0;
    // The colour of the panel's edit lines.
    virtual sg::Color editLinesColor() const = 0;
    // The touch pad's mode bits: 1 ARPEG, 2 SCALE, 4 MFX.
    virtual int tpadmode() const = 0;
    // Performance pad 0..15, or null.
    virtual std::shared_ptr<SKPad> pad(int index) const = 0;
    // The note a pad plays in keyboard mode for the current part.
    virtual int keyNoteForPad(int index, bool layout) const = 0;
};

}  // namespace tonvaro
