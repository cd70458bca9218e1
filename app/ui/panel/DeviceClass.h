#pragma once

#include <optional>
#include <string_view>

#include "platform/sg/Geometry.h"

namespace tonvaro {

// The device class the app's layout follows, fixed once per run from the
// view's size: a tablet (wide or not, high resolution or not) or a phone of
// one of the known heights, and the interface scale every layout multiplies
// its points by. A desktop window is laid out as a tablet.
struct DeviceClass {
    bool isIPad = false;
    bool isIPadHiRes = false;
    bool isWideIPad = false;
    bool isIPhone480 = false;
    bool isIPhone568 = false;
    bool isIPhone667 = false;
    bool isIPhone736 = false;
    bool isNotchedIPhone = false;
    bool isLandscapeRight = false;
    // The view's size in points, long side first.
    sg::Size viewSize;
    float uiScale = 1.0f;

    // Where the panel's screen sits, in the panel's points: its centre and
    // its size.
    sg::Point screenCentre() const;
    sg::Size screenSize() const;

    // Classifies a view. `tablet`: the pad idiom; `contentScale`: pixels per
    // point of a tablet's display; `landscapeRight`: a notched phone held
    // that way round.
    static DeviceClass classify(sg::Size view, bool tablet, double contentScale = 1, bool landscapeRight = false);
};

// The layouts the app can be started in: the desktop's large tablet, and the
// others for tests and for looking at them.
enum class DeviceLayout { Tablet, Phone, NotchedPhone, WideTablet };

// The view a layout is shown in, in points, long side first.
sg::Size viewSizeOf(DeviceLayout layout);
DeviceClass classifyLayout(DeviceLayout layout);
std::optional<DeviceLayout> parseDeviceLayout(std::string_view name);

// The class fixed for this run: classified by the first call, kept after.
const DeviceClass& detectDevice(DeviceLayout layout);
// Forgets the fixed class (tests starting another run in one process).
void resetDetectedDeviceForTesting();

}  // namespace tonvaro
