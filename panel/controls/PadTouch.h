#pragma once

#include <cstdint>
#include <optional>

#include "panel/PanelTouch.h"
#include "panel/ScreenPoint.h"

namespace tonvaro {

// The rectangle of a pad that takes touches, in the pad's own space: its
// lower left corner and its size.
struct PadArea {
    ScreenPoint origin;
    double width = 0, height = 0;
};

// How a build's pad treats its area's edges and measures where a touch
// landed.
struct PadTouchRules {
    // The right and top edges take a touch too, so a touch on the right edge
    // reports x = 1; without it the area is half-open on those edges.
    bool closedEdges = false;
    // Measured from the pad's centre (x / width + 0.5), for an area centred
    // on the pad; otherwise from the area's lower left corner.
    bool fromCentre = false;
};

// What both panels' pads decide alike once a touch is in the pad's own
// space: a pad follows one finger at a time, from a touch-down inside its
// area until the finger lifts, slides off the area or is let go. The pad
// presses its face and calls its handlers; what a press plays is the panel's
// business.
class PadTouch {
public:
    explicit PadTouch(PadTouchRules rules) : rules_(rules) {}

    // A touch-down, taken when no finger is followed and it lands inside
    // `area`: where it landed across the area, 0..1 each way, y = 0 at the
    // bottom. None when the pad refuses it.
    std::optional<ScreenPoint> begin(const PanelTouch& touch, const PadArea& area);
    // A move: true while the followed finger stays inside `area`. Once it
    // leaves, the pad lets it go and calls `letGo`; other fingers are not
    // the pad's.
    template <class LetGo>
    bool move(const PanelTouch& touch, const PadArea& area, LetGo&& letGo) {
        if (!follows(touch.id)) return false;
        if (inside(area, touch.point)) return true;
        touched_ = false;
        letGo();
        return false;
    }
    // The finger `id` lifted: true when it was the followed one, now let go.
    bool end(uint64_t id);
    // Lets the followed finger go; true when one was followed.
    bool release();
    bool touched() const { return touched_; }

private:
    bool follows(uint64_t id) const { return touched_ && id == touchhash_; }
    bool inside(const PadArea& area, ScreenPoint p) const;
    ScreenPoint across(const PadArea& area, ScreenPoint p) const;

    PadTouchRules rules_;
    bool touched_ = false;
    uint64_t touchhash_ = 0;
};

}  // namespace tonvaro
