#include <vector>

#include <gtest/gtest.h>

#include "platform/sg/Scene.h"
#include "platform/sg/TouchTracker.h"

namespace tonvaro::sg {
namespace {

TEST(TouchTracker, GivesEachFingerItsOwnLastingIdAndItsPreviousPlace) {
    auto scene = std::make_shared<Scene>(Size{200, 200});
    auto knob = std::make_shared<Node>();
    knob->setPosition({100, 100});
    knob->setScale(2);
    scene->addChild(knob);
    std::vector<Touch> seen;
    scene->setTouchHandler([&](const Touch& t) { seen.push_back(t); });

    TouchTracker fingers(*scene);
    uint64_t first = fingers.begin({110, 120});
    uint64_t second = fingers.begin({10, 10});
    EXPECT_NE(first, second);
    fingers.move(first, {120, 120});
    fingers.move(first, {120, 120});  // no movement, no event
    fingers.end(first, {120, 120});
    uint64_t third = fingers.begin({110, 120});
    EXPECT_NE(third, first);  // ids are never reused
    fingers.cancelAll();

    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(seen[2].phase(), TouchPhase::Moved);
    EXPECT_EQ(seen[2].id(), first);
    EXPECT_EQ(seen[2].previousLocationInScene(), (Point{110, 120}));
    EXPECT_EQ(seen[2].locationIn(*knob), (Point{10, 10}));
    EXPECT_EQ(seen[2].previousLocationIn(*knob), (Point{5, 10}));
    EXPECT_EQ(seen[3].phase(), TouchPhase::Ended);
    EXPECT_EQ(seen[4].phase(), TouchPhase::Began);
    EXPECT_EQ(seen[5].phase(), TouchPhase::Cancelled);
    EXPECT_EQ(seen[6].phase(), TouchPhase::Cancelled);
    EXPECT_EQ(fingers.fingersDown(), 0u);
}

}  // namespace
}  // namespace tonvaro::sg
