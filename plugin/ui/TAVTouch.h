#pragma once

#include <cstdint>
#include <memory>

#include "panel/PanelTouch.h"
#include "platform/sg/Geometry.h"
#include "platform/sg/Node.h"
#include "platform/sg/Touch.h"

namespace tonvaro {

// One finger as a widget follows it: the finger's latest touch event and a
// stable identity (the touch id, which lasts from touch-down to lift and is
// never reused). The event is held as a copy, so the wrapper stays safe to
// read after the scene has finished dispatching it.
class TAVTouch {
public:
    explicit TAVTouch(const sg::Touch& touch) : touch_(touch), hash_(touch.id()) {}
    static std::shared_ptr<TAVTouch> createWithTouch(const sg::Touch& touch);

    // The location in the node's space; for a TAVNode, in its inner content
    // layer, where its children are placed.
    sg::Point locationInNode(const sg::Node& node) const;
    // The finger as the shared control logic takes it: its identity and its
    // location in the node's space.
    PanelTouch panelTouch(const sg::Node& node) const {
        const sg::Point p = locationInNode(node);
        return {hash_, {p.x, p.y}};
    }
    // The location in the scene the touch belongs to, which fills its window
    // (points, origin at the lower left).
    sg::Point locationInWindow() const { return touch_.locationInScene(); }

    const sg::Touch& touch() const { return touch_; }
    void setTouch(const sg::Touch& touch) { touch_ = touch; }
    uint64_t hash() const { return hash_; }
    void setHash(uint64_t hash) { hash_ = hash; }

private:
    sg::Touch touch_;
    uint64_t hash_;
};

// Points between the scene graph and the shared control logic.
inline sg::Point sgPoint(ScreenPoint p) { return {p.x, p.y}; }
inline ScreenPoint screenPoint(sg::Point p) { return {p.x, p.y}; }

}  // namespace tonvaro
