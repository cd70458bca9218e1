#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/sg/Scene.h"
#include "platform/sg/TouchTracker.h"
#include "plugin/ui/TAVTouch.h"

namespace tonvaro::test {

// A 400 × 300 scene whose touches go to one widget the way the panel routes
// them: a new touch to began, moves to moved, lifts to ended. `answer` is
// the widget's answer to the last touch event, `claimed` its answer to the
// last new touch.
struct TouchRig {
    using Route = std::function<bool(const TAVTouch&)>;

    std::shared_ptr<sg::Scene> scene = std::make_shared<sg::Scene>(sg::Size{400, 300});
    sg::TouchTracker fingers{*scene};
    Route began, moved, ended;
    bool answer = false;
    bool claimed = false;

    TouchRig() {
        scene->setTouchHandler([this](const sg::Touch& event) {
            const TAVTouch touch(event);
            const Route& route = event.phase() == sg::TouchPhase::Began   ? began
                                 : event.phase() == sg::TouchPhase::Moved ? moved
                                                                           : ended;
            answer = route && route(touch);
            if (event.phase() == sg::TouchPhase::Began) claimed = answer;
        });
    }

    // A finger down, moved through the points and lifted at the last one.
    void stroke(const std::vector<sg::Point>& path) {
        const uint64_t finger = fingers.begin(path.front());
        for (std::size_t i = 1; i < path.size(); ++i) fingers.move(finger, path[i]);
        fingers.end(finger, path.back());
    }
    void tap(sg::Point p) { stroke({p}); }
    // Advances the scene's clock in 1/60 s frames.
    void run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) scene->update(1.0 / 60);
    }
};

}  // namespace tonvaro::test
