/*
 * Turns clock time into fixed scene steps. nextFrameTime_ holds when the next step is due; tick()
 * runs steps until it passes the clock or the limit is reached.
 */
#include "platform/sg/Director.h"

#include <algorithm>

#include "platform/sg/Scene.h"

namespace tonvaro::sg {

namespace {
// Clock readings a hair early still count, so 1/60 s steps summed by a test
// clock land on their frames.
constexpr double kTolerance = 1e-9;
}  // namespace

Director::Director(std::shared_ptr<Clock> clock, int framesPerSecond)
    : clock_(std::move(clock)), framesPerSecond_(framesPerSecond) {}

void Director::presentScene(std::shared_ptr<Scene> scene) {
    scene_ = std::move(scene);
    nextFrameTime_ = clock_->now() + frameInterval();
}

void Director::setFramesPerSecond(int framesPerSecond) {
    if (framesPerSecond <= 0 || framesPerSecond == framesPerSecond_) return;
    // Keeps the time of the last frame and moves only the next one: going from 60 to 120 with a
    // last frame at 1.0 s makes the next due at 1.0 + 1/120 s.
    double lastFrame = nextFrameTime_ - frameInterval();
    framesPerSecond_ = framesPerSecond;
    nextFrameTime_ = lastFrame + frameInterval();
}

int Director::tick() {
    double now = clock_->now();
    int steps = 0;
    while (now >= nextFrameTime_ - kTolerance && steps < kMaxStepsPerTick) {
        step();
        nextFrameTime_ += frameInterval();
        ++steps;
    }
    // Still late after the most steps allowed: ten frames behind, four run and the others are
    // dropped.
    if (now >= nextFrameTime_ - kTolerance) nextFrameTime_ = now + frameInterval();
    return steps;
}

void Director::step() {
    ++frameCount_;
    if (scene_) scene_->update(frameInterval());
}

double Director::timeUntilNextFrame() const { return std::max(0.0, nextFrameTime_ - clock_->now()); }

}  // namespace tonvaro::sg
