#pragma once

namespace tonvaro {

// The touch pad's mode bits and what its three mode buttons make of them.
// ARPEG turns the arpeggiator on and the master effect off, and a second
// press leaves only the arpeggiator; SCALE turns the scale keyboard on, a
// second press turns the arpeggiator off; MFX leaves the master effect alone.
enum TouchPadModeBit : int { kTouchPadArpeggiator = 1, kTouchPadScale = 2, kTouchPadMasterEffect = 4 };
enum class TouchPadModeButton { Arpeggiator, Scale, MasterEffect };

int touchPadModeAfter(int bits, TouchPadModeButton button);

// Whether a press of the button opens or closes its menu (pattern
// parameter) before the bits change: the button's own mode is already on.
bool touchPadButtonShowsMenu(int bits, TouchPadModeButton button);
// The pattern parameter whose menu the button opens: "Arp pattern",
// "Pattern scale" or "MFX type".
int touchPadButtonMenuParameter(TouchPadModeButton button);

}  // namespace tonvaro
