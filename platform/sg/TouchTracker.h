#pragma once

#include <cstdint>
#include <map>

#include "platform/sg/Touch.h"

namespace tonvaro::sg {

class Scene;

// Turns finger downs, moves and lifts into touches for a scene: gives each
// new finger a fresh id and remembers where every finger was. The window
// feeds it from the mouse and touch events; tests and headless runs script it.
class TouchTracker {
public:
    explicit TouchTracker(Scene& scene) : scene_(scene) {}

    // A new finger at a scene point; returns its id.
    uint64_t begin(Point location, double timestamp = 0);
    void move(uint64_t id, Point location, double timestamp = 0);
    void end(uint64_t id, Point location, double timestamp = 0);
    void cancel(uint64_t id, double timestamp = 0);
    // Cancels every finger still down.
    void cancelAll(double timestamp = 0);

    bool isDown(uint64_t id) const { return fingers_.count(id) != 0; }
    std::size_t fingersDown() const { return fingers_.size(); }

private:
    Scene& scene_;
    std::map<uint64_t, Point> fingers_;
    uint64_t nextId_ = 1;
};

}  // namespace tonvaro::sg
