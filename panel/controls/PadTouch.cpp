/*
 * Tracks the one finger a pad follows, from a touch-down inside its area until it is let go. begin
 * stores the finger's id so that another finger's lift is ignored in end, while release lets go
 * whatever the id.
 */
#include "panel/controls/PadTouch.h"

namespace tonvaro {

std::optional<ScreenPoint> PadTouch::begin(const PanelTouch& touch, const PadArea& area) {
    if (touched_ || !inside(area, touch.point)) return std::nullopt;
    touchhash_ = touch.id;
    touched_ = true;
    return across(area, touch.point);
}

bool PadTouch::end(uint64_t id) { return follows(id) && release(); }

bool PadTouch::release() {
    if (!touched_) return false;
    touched_ = false;
    return true;
}

bool PadTouch::inside(const PadArea& area, ScreenPoint p) const {
    const double maxX = area.origin.x + area.width, maxY = area.origin.y + area.height;
    if (p.x < area.origin.x || p.y < area.origin.y) return false;
    return rules_.closedEdges ? p.x <= maxX && p.y <= maxY : p.x < maxX && p.y < maxY;
}

ScreenPoint PadTouch::across(const PadArea& area, ScreenPoint p) const {
    // The left edge of a centred area, x = -width / 2, gives 0 and its centre 0.5.
    if (rules_.fromCentre) return {p.x / area.width + 0.5, p.y / area.height + 0.5};
    return {(p.x - area.origin.x) / area.width, (p.y - area.origin.y) / area.height};
}

}  // namespace tonvaro
