/*
 * Drives a director from a hand-set clock and counts the frame steps it makes. A tick runs as many
 * fixed steps as the elapsed time calls for, up to a limit, while a direct step runs one frame
 * without moving the clock. Callbacks registered on the scene record each step, which shows the
 * step length, the calling order and what happens when the list changes during a step.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sg/Director.h"
#include "platform/sg/ManualClock.h"
#include "platform/sg/Scene.h"

namespace tonvaro::sg {
namespace {

TEST(Director, StepsOnceEveryIntervalAfterTheSceneIsShown) {
    auto clock = std::make_shared<ManualClock>();
    // A start other than zero shows that frames are counted from the moment the scene is presented
    // and not from the clock's origin.
    clock->set(100);
    Director director(clock, 60);
    auto scene = std::make_shared<Scene>(Size{10, 10});
    std::vector<double> steps;
    scene->addUpdateCallback([&](double dt) { steps.push_back(dt); });
    director.presentScene(scene);

    EXPECT_EQ(director.tick(), 0);
    EXPECT_NEAR(director.timeUntilNextFrame(), 1.0 / 60, 1e-12);
    // Two halves of an interval: the first is too short for a step, the second completes it. Time
    // left over between ticks must therefore be kept.
    clock->advance(1.0 / 120);
    EXPECT_EQ(director.tick(), 0);
    clock->advance(1.0 / 120);
    EXPECT_EQ(director.tick(), 1);
    clock->advance(3.0 / 60);
    EXPECT_EQ(director.tick(), 3);
    EXPECT_EQ(director.frameCount(), 4u);
    // Catching up on three frames makes three steps of 1/60 s, not one long one.
    for (double dt : steps) EXPECT_DOUBLE_EQ(dt, 1.0 / 60);
}

TEST(Director, DropsFramesAfterAStallAndRunsAt120) {
    auto clock = std::make_shared<ManualClock>();
    Director director(clock, 60);
    director.presentScene(std::make_shared<Scene>(Size{10, 10}));
    clock->advance(2.0);  // a two-second stall
    // Two seconds at 60 per second would be 120 steps, so the limit applies. The rest is
    // discarded, and the next tick without new time does nothing.
    EXPECT_EQ(director.tick(), Director::kMaxStepsPerTick);
    EXPECT_EQ(director.tick(), 0);  // the backlog is dropped
    clock->advance(1.0 / 60);
    EXPECT_EQ(director.tick(), 1);

    director.setFramesPerSecond(120);
    int steps = 0;
    for (int i = 0; i < 12; ++i) {
        clock->advance(1.0 / 120);
        steps += director.tick();
    }
    // The total over twelve ticks is what counts here, so a step must neither be lost nor doubled
    // after the change of rate.
    EXPECT_EQ(steps, 12);
}

TEST(Director, UpdateCallbacksRunInOrderAndCanBeRemoved) {
    auto clock = std::make_shared<ManualClock>();
    Director director(clock, 60);
    auto scene = std::make_shared<Scene>(Size{10, 10});
    std::vector<char> calls;
    scene->addUpdateCallback([&](double) { calls.push_back('a'); });
    int b = scene->addUpdateCallback([&](double) { calls.push_back('b'); });
    director.presentScene(scene);
    director.step();
    scene->removeUpdateCallback(b);
    director.step();
    EXPECT_EQ(calls, (std::vector<char>{'a', 'b', 'a'}));
}

// A callback may remove itself (its call ends safely) or one due after it
// (which then does not run); one added during a step runs from the next.
TEST(Director, UpdateCallbacksChangedDuringAStepTakeEffectSafely) {
    auto clock = std::make_shared<ManualClock>();
    Director director(clock, 60);
    auto scene = std::make_shared<Scene>(Size{10, 10});
    std::vector<std::string> calls;
    int self = 0, later = 0;
    const std::string name = "a callback whose state outlives its removal";
    // The callback holds its own copy of the name and reads it after removing itself, so the
    // callable must live until its call returns. The id is captured by reference because it is
    // assigned only after the lambda has been made.
    self = scene->addUpdateCallback([&, name](double) {
        scene->removeUpdateCallback(self);
        calls.push_back(name);
    });
    scene->addUpdateCallback([&](double) {
        // Runs again in the second step, when the id is already gone, so removing an unknown id
        // has to be harmless.
        scene->removeUpdateCallback(later);
        if (calls.size() < 3) scene->addUpdateCallback([&](double) { calls.push_back("added"); });
        calls.push_back("remover");
    });
    later = scene->addUpdateCallback([&](double) { calls.push_back("removed"); });
    director.presentScene(scene);
    director.step();
    director.step();
    // The second step finds two entries on arrival and adds another callback, which would first
    // run in a third step. That is why "added" appears once.
    EXPECT_EQ(calls, (std::vector<std::string>{name, "remover", "remover", "added"}));
}

}  // namespace
}  // namespace tonvaro::sg
