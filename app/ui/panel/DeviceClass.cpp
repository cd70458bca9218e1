#include "app/ui/panel/DeviceClass.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tonvaro {

namespace {

constexpr double kReferencePhone = 667, kReferenceNotched = 812, kReferenceWideShort = 500;

void classifyPhone(DeviceClass& d, double longSide, bool landscapeRight) {
    const int w = int(d.viewSize.width), h = int(d.viewSize.height);
    auto either = [&](int side) { return w == side || h == side; };
    d.isIPhone568 = true;  // every class from 568 points up
    if (either(480)) {
        d.isIPhone568 = false;
        d.isIPhone480 = true;
        d.uiScale = 0.7196402f;
    } else if (either(568)) {
        d.uiScale = 0.8515742f;
    } else if (either(667)) {
        d.isIPhone667 = true;
        d.uiScale = 1.0f;
    } else if (either(736)) {
        d.isIPhone736 = true;
        d.uiScale = 1.1034483f;
    } else {
        d.isNotchedIPhone = true;
        if (either(812)) d.uiScale = 1.0f;
        else if (either(896)) d.uiScale = 1.1034483f;
        else d.uiScale = float(longSide / kReferenceNotched);
        d.isLandscapeRight = landscapeRight;
    }
}

bool within(int r, int centre, int distance) { return std::abs(r - centre) < distance; }

void classifyTablet(DeviceClass& d, double longSide, double shortSide, double contentScale) {
    d.isIPad = true;
    const int r = int(longSide / shortSide * 1000);
    d.isIPadHiRes = contentScale >= 4;
    d.uiScale = float(longSide / kReferencePhone);
    const bool notFourThree = std::abs(r - 1333) >= 10;
    const bool wideRatio = within(r, 1432, 6) || within(r, 1439, 6) || within(r, 1451, 10) || within(r, 1523, 10);
    if (notFourThree && wideRatio) {
        d.isWideIPad = true;
        d.uiScale = float(shortSide / kReferenceWideShort);
    }
}

}  // namespace

DeviceClass DeviceClass::classify(sg::Size view, bool tablet, double contentScale, bool landscapeRight) {
    DeviceClass d;
    const double longSide = std::max(view.width, view.height), shortSide = std::min(view.width, view.height);
    d.viewSize = {longSide, shortSide};
    if (tablet) classifyTablet(d, longSide, shortSide, contentScale);
    else classifyPhone(d, longSide, landscapeRight);
    return d;
}

sg::Point DeviceClass::screenCentre() const {
    return {isNotchedIPhone ? 165.0 : 160.0, isIPad ? 375 : isIPhone480 ? 377.5 : 371};
}

sg::Size DeviceClass::screenSize() const {
    return {isNotchedIPhone ? 220.0 : 208.0, isIPad || isIPhone480 ? 186.0 : 180.0};
}

sg::Size viewSizeOf(DeviceLayout layout) {
    switch (layout) {
        case DeviceLayout::Phone: return {667, 375};
        case DeviceLayout::NotchedPhone: return {812, 375};
        case DeviceLayout::WideTablet: return {1194, 834};
        case DeviceLayout::Tablet: break;
    }
    return {1024, 768};
}

DeviceClass classifyLayout(DeviceLayout layout) {
    const bool tablet = layout == DeviceLayout::Tablet || layout == DeviceLayout::WideTablet;
    return DeviceClass::classify(viewSizeOf(layout), tablet);
}

std::optional<DeviceLayout> parseDeviceLayout(std::string_view name) {
    if (name == "tablet") return DeviceLayout::Tablet;
    if (name == "wide-tablet") return DeviceLayout::WideTablet;
    if (name == "phone") return DeviceLayout::Phone;
    if (name == "notched-phone") return DeviceLayout::NotchedPhone;
    return std::nullopt;
}

namespace {
std::optional<DeviceClass>& detected() {
    static std::optional<DeviceClass> device;
    return device;
}
}  // namespace

const DeviceClass& detectDevice(DeviceLayout layout) {
    if (!detected()) detected() = classifyLayout(layout);
    return *detected();
}

void resetDetectedDeviceForTesting() { detected().reset(); }

}  // namespace tonvaro
