/*
 * Runs actions on a single white rectangle and checks the alpha, position, scale, colour and
 * action counts they leave behind. The fixture presents the scene at time zero, and the tests then
 * move its clock forward and tick the director, so no real time passes. Actions are started first
 * and frames run afterwards, because a started action changes nothing until a frame steps it. The
 * tests build up from single timing curves through sequences, keys and groups to actions that
 * remove nodes or move with a subtree between parents.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "platform/sg/Actions.h"
#include "platform/sg/ColorRect.h"
#include "platform/sg/Director.h"
#include "platform/sg/ManualClock.h"
#include "platform/sg/Scene.h"

namespace tonvaro::sg {
namespace {

// A scene under a director at 60 frames per second on a hand-driven clock.
struct Stage {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Director director{clock, 60};
    std::shared_ptr<Scene> scene = std::make_shared<Scene>(Size{100, 100});
    std::shared_ptr<ColorRect> node = std::make_shared<ColorRect>(Color::white(), Size{10, 10});

    // The node joins the scene before the scene is presented, and presenting fixes the moment from
    // which frames are counted, here clock time 0. A test may therefore start actions right after
    // construction and count frames from there.
    Stage() {
        scene->addChild(node);
        director.presentScene(scene);
    }
    // Runs the frames due up to a time, as a window's loop would.
    void runUntil(double seconds) {
        // The last step is clamped so that the clock ends on the requested time itself and not on
        // a sum of sixtieths. The 1e-12 margin ends the loop when that sum is already there but
        // for rounding, which would otherwise cost a further, vanishingly short step.
        while (clock->now() < seconds - 1e-12) {
            clock->set(std::min(seconds, clock->now() + 1.0 / 60));
            director.tick();
        }
    }
    // Counts frames instead of seconds, for tests that must name the exact frame of a change. The
    // clock is advanced without clamping, so rounding adds up over the run.
    void runFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            clock->advance(1.0 / 60);
            director.tick();
        }
    }
};

TEST(ActionTiming, EachCurveReachesItsValueAtTheSampleTimes) {
    struct Case {
        const char* name;
        TimingFunction curve;
        // The eased fraction at a quarter and at half of the duration. Since the fade runs from 0
        // to 1 in one second, the fraction is also the alpha to expect.
        double at25, at50;
    };
    // Worked values: sine out at 0.25 is sin(π/8) = 0.3827, and exponential out at 0.5 is 1 - 2^-5
    // = 0.96875. Elastic out passes its target, 1.015625 at half time, so the alpha must be
    // readable above 1 while the action runs. The custom curve is divided by 1 - e^-6 so that it
    // reaches 1 at the end.
    const Case cases[] = {
        {"linear", timing::linear, 0.25, 0.5},
        {"ease in-out", timing::easeInOut, 0.146446609, 0.5},
        {"sine out", timing::sineOut, 0.382683432, 0.707106781},
        {"sine in-out", timing::sineInOut, 0.146446609, 0.5},
        {"exponential out", timing::exponentialOut, 0.823223305, 0.96875},
        {"elastic out", timing::elasticOut, 0.911611652, 1.015625},
        {"custom (1 - e^-6t) / (1 - e^-6)",
         [](double t) { return (1 - std::exp(-6 * t)) / (1 - std::exp(-6.0)); }, 0.778800293, 0.952574127},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Stage stage;
        stage.node->setAlpha(0);
        stage.node->run(actions::fadeTo(1, 1.0).withTiming(k.curve));
        // Starting the action must not touch the property; the first change comes with the first
        // frame.
        EXPECT_DOUBLE_EQ(stage.node->alpha(), 0);
        stage.runUntil(0.25);
        EXPECT_NEAR(stage.node->alpha(), k.at25, 1e-9);
        stage.runUntil(0.5);
        EXPECT_NEAR(stage.node->alpha(), k.at50, 1e-9);
        stage.runUntil(1.0);
        // The end value is compared without the 1e-9 tolerance used on the way, so the last frame
        // has to land on the target, whatever the curve.
        EXPECT_DOUBLE_EQ(stage.node->alpha(), 1);
        EXPECT_FALSE(stage.node->hasActions());
    }
}

// A blink: n times hide, wait, show, wait over `total` seconds, then show.
Action blink(double total, int count) {
    // For 1.5 s and 3 blinks, half is 0.25 s, or 15 frames at 60 per second. A count of 0 makes
    // half infinite, which does no harm because the repeated part is then never entered and only
    // the final show runs.
    double half = total / count / 2;
    auto once = actions::sequence({actions::hide(), actions::wait(half), actions::show(), actions::wait(half)});
    return actions::sequence({actions::repeat(once, count), actions::show()});
}

TEST(ActionSequences, ABlinkTogglesOnExactFramesAndCompletesOnTime) {
    Stage stage;
    int completions = 0;
    stage.node->run(blink(1.5, 3), [&] { ++completions; });
    // Frame k ends at k/60 s; each half lasts 15 frames.
    struct Expect {
        int frame;
        bool hidden;
    };
    // A change belongs to the frame that ends on its time: frame 14 is still hidden, while frame
    // 15, ending at 0.25 s, already shows the node. The pairs on both sides of a switch would
    // catch a toggle that comes one frame early or late.
    const Expect timeline[] = {{1, true}, {14, true}, {15, false}, {29, false}, {30, true}, {45, false},
                               {60, true}, {75, false}, {89, false}};
    int frame = 0;
    for (const Expect& e : timeline) {
        stage.runFrames(e.frame - frame);
        frame = e.frame;
        EXPECT_EQ(stage.node->isHidden(), e.hidden) << "frame " << frame;
    }
    // Frame 89 is the last one before the end. The completion may not come early, although the
    // node has been visible since frame 75.
    EXPECT_EQ(completions, 0);
    stage.runFrames(1);  // frame 90: 1.5 s
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(stage.node->isHidden());
    EXPECT_FALSE(stage.node->hasActions());
}

TEST(ActionSequences, RepeatsForeverUntilRemovedAndZeroRepeatsOnlyShow) {
    Stage stage;
    bool completed = false;
    stage.node->run(actions::repeatForever(actions::sequence({actions::hide(), actions::wait(0.2),
                                                              actions::show(), actions::wait(0.2)})),
                    [&] { completed = true; });
    // 10.1 s is 25 full cycles of 0.4 s and a quarter of the next, enough to show that the action
    // does not run out.
    stage.runUntil(10.1);
    EXPECT_TRUE(stage.node->hasActions());
    stage.node->removeAllActions();
    stage.runUntil(11);
    EXPECT_FALSE(stage.node->hasActions());
    EXPECT_FALSE(completed);  // removal is no completion

    // Hidden on purpose, so that the visible state below can come only from the closing show of a
    // blink with no repeats. One frame is enough, as nothing in that sequence waits.
    stage.node->setHidden(true);
    stage.node->run(blink(1.0, 0));
    stage.runFrames(1);
    EXPECT_FALSE(stage.node->isHidden());
    EXPECT_FALSE(stage.node->hasActions());
}

TEST(ActionProperties, TimedActionsMoveTheirPropertyFromItsStartValue) {
    Stage stage;
    auto& node = *stage.node;
    node.setPosition({10, 20});
    node.setColor(Color{1, 0, 0, 1});
    // Four actions without keys run side by side on one node, each on its own property. Half way,
    // the move has added (50, -10) to (10, 20), and the scale has gone from 1 to 2 in x and to 1.5
    // in y.
    node.run(actions::moveBy({100, -20}, 1));
    node.run(actions::scaleTo(3, 2, 1));
    node.run(actions::tintTo(Color{0, 0, 1, 1}, 1));
    node.run(actions::rotateBy(1.0, 1));
    stage.runUntil(0.5);
    EXPECT_NEAR(node.position().x, 60, 1e-9);
    EXPECT_NEAR(node.position().y, 10, 1e-9);
    EXPECT_NEAR(node.xScale(), 2, 1e-9);
    EXPECT_NEAR(node.yScale(), 1.5, 1e-9);
    EXPECT_NEAR(node.color().r, 0.5, 1e-9);
    EXPECT_NEAR(node.color().b, 0.5, 1e-9);
    EXPECT_NEAR(node.zRotation(), 0.5, 1e-9);
    stage.runUntil(1);
    EXPECT_EQ(node.position(), (Point{110, 0}));
    EXPECT_FALSE(node.hasActions());
}

TEST(ActionKeys, AKeyedActionReplacesTheOneRunningUnderItsKey) {
    Stage stage;
    auto& node = *stage.node;
    node.runWithKey(actions::moveTo({100, 0}, 1), "slide");
    // Replaces the first slide before any frame has run. If both stayed, they would pull the
    // position towards different targets; the exact (0, 100) at the end shows that only the second
    // was left. The fade has another key and is not disturbed.
    node.runWithKey(actions::moveTo({0, 100}, 1), "slide");
    node.runWithKey(actions::fadeOut(1), "fade");
    EXPECT_TRUE(node.hasActionForKey("slide"));
    stage.runUntil(1);
    EXPECT_EQ(node.position(), (Point{0, 100}));
    node.runWithKey(actions::fadeIn(1), "fade");
    node.removeActionForKey("fade");
    EXPECT_FALSE(node.hasActions());
}

TEST(ActionGroups, AGroupEndsWithItsLongestMemberAndHandsOnTheRest) {
    Stage stage;
    auto& node = *stage.node;
    bool called = false;
    // The fade ends at 0.25 s but the group lasts until the move ends at 0.5 s, so the call has to
    // wait. It then runs in the very frame that ends the group, not one later.
    node.run(actions::sequence({actions::group({actions::fadeOut(0.25), actions::moveTo({50, 0}, 0.5)}),
                                actions::call([&] { called = true; })}));
    stage.runUntil(0.25);
    EXPECT_DOUBLE_EQ(node.alpha(), 0);
    EXPECT_FALSE(called);
    stage.runUntil(0.5);
    EXPECT_TRUE(called);
    EXPECT_EQ(node.position(), (Point{50, 0}));
}

TEST(ActionTree, ANodeRemovingItselfMidFrameIsSafe) {
    Stage stage;
    std::weak_ptr<ColorRect> weak = stage.node;
    int after = 0;
    stage.node->run(actions::sequence({actions::wait(0.1), actions::removeFromParent(), actions::call([&] { ++after; })}));
    // From here on the removal drops the last lasting owner while the node's own action is being
    // stepped. The frame has to hold the node until the sequence is done, and let it go by the
    // time the tick returns, as the weak pointer shows.
    stage.node.reset();  // only the scene holds it now
    stage.runUntil(0.05);
    EXPECT_FALSE(weak.expired());
    stage.runUntil(0.1);
    EXPECT_TRUE(stage.scene->children().empty());
    EXPECT_EQ(after, 1);  // the rest of the sequence ran within the same frame
    EXPECT_TRUE(weak.expired());
}

// The frame step walks only subtrees with running actions: the count each
// node keeps of them follows actions started, finished and removed, and
// subtrees added and detached, so that an action is never skipped.
TEST(ActionTree, SubtreeCountsFollowActionsAndReparentingSoNoActionIsSkipped) {
    Stage stage;
    auto group = std::make_shared<Node>();
    auto leaf = std::make_shared<ColorRect>(Color::white(), Size{1, 1});
    group->addChild(leaf);
    leaf->run(actions::moveBy({10, 0}, 0.5));  // before its subtree is in the scene
    // The count is of nodes that have actions, and it is kept outside a scene too. Adding the
    // group to the stage's node must carry this 1 up to the scene, or the frame step would pass
    // the leaf by.
    EXPECT_EQ(group->actionNodesInSubtree(), 1);
    EXPECT_EQ(stage.scene->actionNodesInSubtree(), 0);
    stage.node->addChild(group);
    EXPECT_EQ(stage.scene->actionNodesInSubtree(), 1);
    stage.runUntil(0.25);
    EXPECT_NEAR(leaf->position().x, 5, 1e-9);

    group->run(actions::wait(0.1));
    stage.node->run(actions::wait(10));
    // Three nodes count here: the leaf with its move, the group and the stage's node with their
    // waits. By 0.5 s only the ten-second wait is left.
    EXPECT_EQ(stage.scene->actionNodesInSubtree(), 3);
    stage.runUntil(0.5);  // the wait on the group and the move have ended
    EXPECT_NEAR(leaf->position().x, 10, 1e-9);
    EXPECT_EQ(stage.scene->actionNodesInSubtree(), 1);
    stage.node->removeAllActions();
    EXPECT_EQ(stage.scene->actionNodesInSubtree(), 0);

    leaf->run(actions::moveBy({0, 6}, 0.1));
    // Detaching takes the leaf's count away from the old ancestors, while the group keeps its own
    // 1. That is what lets the move resume when the group is added again.
    group->removeFromParent();
    EXPECT_EQ(stage.scene->actionNodesInSubtree(), 0);
    EXPECT_EQ(group->actionNodesInSubtree(), 1);
    stage.runUntil(1);
    EXPECT_EQ(leaf->position().y, 0);  // out of the scene, it does not move
    stage.scene->addChild(group);
    // The move has made no progress while detached, so it needs its full 0.1 s from time 1 and is
    // over well before 1.2.
    stage.runUntil(1.2);
    EXPECT_NEAR(leaf->position().y, 6, 1e-9);
    EXPECT_EQ(stage.scene->actionNodesInSubtree(), 0);
}

}  // namespace
}  // namespace tonvaro::sg
