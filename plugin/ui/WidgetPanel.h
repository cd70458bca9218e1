#pragma once

#include <memory>
#include <vector>

#include "panel/WidgetHost.h"
#include "platform/sg/Color.h"

namespace tonvaro {

class SKButton;
class SKControl;
class SKPad;
class ScreenServices;

// What the panel's controls ask of the front panel that owns them: the
// calls both panels share (WidgetHost) and those that name the plug-in's
// own widgets and screen. Main thread only.
class WidgetPanel : public WidgetHost {
public:
    // MIDI learn: the armed target (null when learn is off), and arming a
    // control as the new target (null ends learn).
    virtual std::shared_ptr<SKControl> midiLearnControl() const = 0;
    virtual void setMidiLearnControl(std::shared_ptr<SKControl> control) = 0;

    // Whether any of the 16 pads is held.
    virtual bool anyPadPressed() const = 0;

    // The screen, or null.
    virtual ScreenServices* screen() = 0;

    // The buttons the panel routes touches, MIDI learn and frame updates to.
    virtual std::vector<std::shared_ptr<SKButton>>& buttons() = 0;
    // The colour of the panel's edit lines.
    virtual sg::Color editLinesColor() const = 0;
    // Performance pad 0..15, or null.
    virtual std::shared_ptr<SKPad> pad(int index) const = 0;
};

}  // namespace tonvaro
