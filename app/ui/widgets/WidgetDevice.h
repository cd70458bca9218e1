#pragma once

namespace tonvaro {

// What of the device's class the widgets' layouts depend on: a tablet or a
// phone, the tall layout (a tablet or a 480-point phone) with its other
// heights, and a notched phone, whose wider screen the mixer and the pads
// fill a little more.
struct WidgetDevice {
    bool tablet = true;
    bool tallLayout = true;
    bool notchedPhone = false;

    static constexpr WidgetDevice tabletDevice() { return {true, true, false}; }
    static constexpr WidgetDevice phone() { return {false, false, false}; }
    static constexpr WidgetDevice notched() { return {false, false, true}; }
};

}  // namespace tonvaro
