#pragma once

namespace tonvaro {

// Tells the front panel whether the host still renders the unit: once more
// than half a second has passed since the last render call the unit counts
// as offline (stopped, or bypassed by the host), and the next render brings
// it back. The panel polls it once a frame.
class RenderWatch {
public:
    static constexpr double kOfflineAfterSeconds = 0.5;

    enum class Change { None, WentOffline, CameBack };

    // now and timeOfLastRender on the same clock, in seconds.
    Change check(double now, double timeOfLastRender);
    bool isOffline() const { return isOffline_; }

private:
    bool isOffline_ = false;
};

}  // namespace tonvaro
