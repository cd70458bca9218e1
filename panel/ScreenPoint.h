#pragma once

namespace tonvaro {

// A point of a screen drawing in points, y up; the model's stand-in for the
// scene graph's point, which it does not link.
struct ScreenPoint {
    double x = 0, y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

}  // namespace tonvaro
