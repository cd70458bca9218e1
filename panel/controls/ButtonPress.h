#pragma once

#include <cstdint>

#include "engine/core/QBParam.h"
#include "panel/ScreenPoint.h"

namespace tonvaro {

class WidgetHost;

// What both panels' buttons decide alike once a touch is in the button's own
// space: where the face takes a touch, what a swipe across it is, when a
// touch arms MIDI learn instead of pressing, and how a bound button's value
// goes to the engine.
namespace button {

// The face: its centre, its drawn size (content size times scale) and the
// fractions of it that take a touch.
struct Face {
    ScreenPoint centre;
    double width = 0, height = 0;
    double zoneX = 0.84, zoneY = 0.8;
};

bool hits(const Face& face, ScreenPoint p);
// The finger stayed within 20 points of the centre sideways and went more
// than 70 points up or down.
bool swipes(ScreenPoint centre, ScreenPoint p);
// While a learn target is armed, a button with a learn code becomes the
// target instead of being pressed.
inline bool armsLearn(bool learnArmed, int32_t midiLearnCode) { return learnArmed && midiLearnCode != 0; }
// The value a press gives a bound button: the other of on and off.
inline int32_t pressedValue(int32_t value) { return value ^ 1; }
// A bound button's value to the engine, after its undo step: "MFX Hold"
// keeps the master effect's on state and X/Y with it; a part's mute takes
// none.
void sendValue(WidgetHost& host, QBParam address, int32_t value);

// What a press does to a button's value once its face went down: a bound
// button takes the other of on and off, sends it and shows its parameter on
// the screen, at the address `boundAddress()` gives once the value is sent;
// a button lit when pressed then lights.
template <class Button, class BoundAddress>
void pressValue(Button& button, BoundAddress&& boundAddress) {
    if (button.parameter != 0) {
        button.setValue(pressedValue(button.value()));
        button.transmitValue();
        if (auto panel = button.mainlayer()) panel->showParameter(boundAddress());
    }
    if (button.litWhenPressed) button.setValue(1);
}

}  // namespace button
}  // namespace tonvaro
