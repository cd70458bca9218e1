#pragma once

#include <string>

#include "engine/core/QBParam.h"

namespace tonvaro {

class QBDSP;

// What the widgets of both front panels ask of the panel that owns them,
// free of any toolkit: the engine, parameter changes and their gestures, the
// state of the other controls and editors, and the redraws and messages a
// control's touch asks for. Each build's widget-host interface extends it
// with the calls that name its own widgets. Widgets hold their panel
// weakly; once it is gone their calls through it do nothing. Main thread
// only.
class WidgetHost {
public:
    virtual ~WidgetHost() = default;

    // The engine the panel serves, or null.
    virtual QBDSP* engine() const = 0;

    // Parameter changes, through the host's parameter when the panel runs
    // inside the audio unit so that the host sees them.
    virtual void safeSetParameter(QBParam address, float value) = 0;
    // A control's gesture on a parameter begins (grabbed) or ends; the host
    // hears of it when the panel runs inside the audio unit.
    virtual void parameterGesture(QBParam address, bool grabbed) = 0;
    // Resets a parameter to its table default and gives the default.
    virtual float safeSetDefaultParameterValue(QBParam address) = 0;
    // Shows a parameter's name and value on the screen.
    virtual void showParameter(QBParam address) = 0;
    virtual void showPresetName() = 0;
    // A short message on the screen.
    virtual void showMessage(const std::string& text) = 0;

    virtual bool shiftHeld() const = 0;
    // Cleared when a touch claimed by a learn-code button must not end learning.
    virtual void setTurnLearnOff(bool turnOff) = 0;
    // 2 switches recording on or off.
    virtual void transportButton(int action) = 0;

    virtual bool stepEditor() const = 0;
    virtual bool sliceEditor() const = 0;
    virtual int curSlice() const = 0;
    // Shows the current slice's start, end and pitch on the edit knobs.
    virtual void showCurrentSlice() = 0;
    virtual int padMode() const = 0;
    // The note a pad plays in keyboard mode for the current part.
    virtual int noteForPad(int index) const = 0;
    // The touch pad's mode bits: 1 ARPEG, 2 SCALE, 4 MFX.
    virtual int tpadmode() const = 0;

    // The REC button: starts blinking with a mask and mode; stops a blinking
    // one, leaving it lit with its blink mask; sets its value.
    virtual void blinkRecButton(int mask, int mode) = 0;
    virtual void stopRecButtonBlinking() = 0;
    virtual void setRecButtonValue(int value) = 0;

    // The frame counter (+1 per frame) that phases the state blinking of all
    // buttons alike.
    virtual int frameCount() const = 0;
    virtual void setFrameCount(int count) = 0;

    // Makes a part current (not while automation is recording).
    virtual void selectPart(int part) = 0;
    // Redraws the 16 mixer strips from the engine's values.
    virtual void refreshMixer() = 0;
    // Redraws the pads for the current pad mode; for the current page and
    // mode; their key names.
    virtual void displayPadMode() = 0;
    virtual void displayPads() = 0;
    virtual void displayKeyLabels() = 0;
    // The step edited in the step editor and the multi-step edit count.
    virtual int editStep() const = 0;
    virtual void setEditStepMulti(int count) = 0;
};

}  // namespace tonvaro
