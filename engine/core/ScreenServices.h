#pragma once

#include <string>

namespace tonvaro {

// What the engine and the widgets ask of the screen. Main thread only; the
// screen exists only while a front panel does.
class ScreenServices {
public:
    virtual ~ScreenServices() = default;

    // Shows a transient message in the screen's message box; an empty text
    // hides the box.
    virtual void showMessage(const std::string& text) = 0;
    // Moves the step editor's cursor to a step (page × 16 + step).
    virtual void setStepCursor(int step) = 0;
    // Redraws the current part's colour and its sound-on or muted mark.
    virtual void showPartColor() = 0;
};

}  // namespace tonvaro
