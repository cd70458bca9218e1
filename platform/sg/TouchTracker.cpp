#include "platform/sg/TouchTracker.h"

#include "platform/sg/Scene.h"

namespace tonvaro::sg {

uint64_t TouchTracker::begin(Point location, double timestamp) {
    uint64_t id = nextId_++;
    fingers_[id] = location;
    scene_.dispatchTouch(Touch(id, TouchPhase::Began, location, location, timestamp));
    return id;
}

void TouchTracker::move(uint64_t id, Point location, double timestamp) {
    auto it = fingers_.find(id);
    if (it == fingers_.end() || it->second == location) return;
    Point previous = it->second;
    it->second = location;
    scene_.dispatchTouch(Touch(id, TouchPhase::Moved, location, previous, timestamp));
}

void TouchTracker::end(uint64_t id, Point location, double timestamp) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    Point previous = it->second;
    fingers_.erase(it);
    scene_.dispatchTouch(Touch(id, TouchPhase::Ended, location, previous, timestamp));
}

void TouchTracker::cancel(uint64_t id, double timestamp) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    Point last = it->second;
    fingers_.erase(it);
    scene_.dispatchTouch(Touch(id, TouchPhase::Cancelled, last, last, timestamp));
}

void TouchTracker::cancelAll(double timestamp) {
    while (!fingers_.empty()) cancel(fingers_.begin()->first, timestamp);
}

}  // namespace tonvaro::sg
