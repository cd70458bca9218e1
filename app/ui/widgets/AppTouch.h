#pragma once

#include "panel/PanelTouch.h"
#include "platform/sg/Geometry.h"
#include "platform/sg/Node.h"
#include "platform/sg/Touch.h"

namespace tonvaro::app {

// A finger as the shared control logic takes it: its identity and its
// location in the node's space.
inline PanelTouch panelTouch(const sg::Touch& touch, const sg::Node& node) {
    const sg::Point p = touch.locationIn(node);
    return {touch.id(), {p.x, p.y}};
}

inline sg::Point sgPoint(ScreenPoint p) { return {p.x, p.y}; }
inline ScreenPoint screenPoint(sg::Point p) { return {p.x, p.y}; }

}  // namespace tonvaro::app
