#pragma once

#include <cstdint>
#include <memory>

#include "platform/sg/Clock.h"

namespace tonvaro::sg {

class Scene;

// Runs the frame loop of the shown scene at a fixed step of 1/60 or 1/120 s:
// every step advances the scene by exactly one frame interval, however the
// clock's ticks fall. Frames are due one interval after the scene is shown
// and every interval after that; when the loop falls far behind it drops the
// missed frames instead of racing to catch up.
class Director {
public:
    explicit Director(std::shared_ptr<Clock> clock, int framesPerSecond = 60);

    void presentScene(std::shared_ptr<Scene> scene);
    const std::shared_ptr<Scene>& scene() const { return scene_; }

    int framesPerSecond() const { return framesPerSecond_; }
    void setFramesPerSecond(int framesPerSecond);
    double frameInterval() const { return 1.0 / framesPerSecond_; }

    // Runs the frame steps due by the clock's time; returns how many ran.
    int tick();
    // Runs one frame step now.
    void step();
    uint64_t frameCount() const { return frameCount_; }
    // Seconds from the clock's time to the next due frame (0 when late).
    double timeUntilNextFrame() const;

    static constexpr int kMaxStepsPerTick = 4;

private:
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<Scene> scene_;
    int framesPerSecond_;
    double nextFrameTime_ = 0;
    uint64_t frameCount_ = 0;
};

}  // namespace tonvaro::sg
