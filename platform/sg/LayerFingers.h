#pragma once

#include <cstdint>
#include <set>

#include "platform/sg/Touch.h"

namespace tonvaro::sg {

// The fingers of one layer shown over a panel (an alert, a picker, an
// overlay). A finger put down while the layer shows is the layer's until it
// lifts, even when the layer goes meanwhile; a finger that was down before
// the layer showed stays with the panel, which so sees the whole life of
// every touch it began: the button that opened the layer gets its release
// and the panel's count of held touches comes down again.
class LayerFingers {
public:
    // Whether the layer takes this touch; `showing`: whether the layer is
    // on screen now.
    bool takes(const Touch& touch, bool showing) {
        switch (touch.phase()) {
            case TouchPhase::Began:
                if (!showing) return false;
                ids_.insert(touch.id());
                return true;
            case TouchPhase::Moved: return ids_.contains(touch.id());
            case TouchPhase::Ended:
            case TouchPhase::Cancelled: return ids_.erase(touch.id()) > 0;
        }
        return false;
    }

    bool empty() const { return ids_.empty(); }

private:
    std::set<uint64_t> ids_;
};

}  // namespace tonvaro::sg
