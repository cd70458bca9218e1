#include "plugin/ui/TAVTouch.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/sg/Scene.h"
#include "platform/sg/TouchTracker.h"
#include "plugin/ui/TAVNode.h"

namespace tonvaro {
namespace {

using sg::Point;

// A scene whose touch handler wraps the touches it receives, the way a
// widget keeps the finger it follows.
struct TouchScene {
    std::shared_ptr<sg::Scene> scene = std::make_shared<sg::Scene>(sg::Size{400, 300});
    std::shared_ptr<TAVTouch> followed;
    sg::TouchTracker fingers{*scene};

    TouchScene() {
        scene->setTouchHandler([this](const sg::Touch& touch) {
            if (touch.phase() == sg::TouchPhase::Began && !followed) followed = TAVTouch::createWithTouch(touch);
            else if (followed && touch.id() == followed->hash()) followed->setTouch(touch);
        });
    }
};

TEST(TAVTouch, FollowsOneFingerByItsId) {
    TouchScene s;
    uint64_t finger = s.fingers.begin({50, 60});
    s.fingers.begin({300, 200});  // a second finger does not disturb the first
    ASSERT_TRUE(s.followed);
    EXPECT_EQ(s.followed->hash(), finger);

    s.fingers.move(finger, {70, 80});
    EXPECT_EQ(s.followed->touch().phase(), sg::TouchPhase::Moved);
    EXPECT_EQ(s.followed->locationInWindow(), (Point{70, 80}));
    s.fingers.end(finger, {70, 80});
    // The held event stays readable after its dispatch.
    EXPECT_EQ(s.followed->touch().phase(), sg::TouchPhase::Ended);
    EXPECT_EQ(s.followed->hash(), finger);

    s.followed->setHash(42);
    EXPECT_EQ(s.followed->hash(), 42u);
}

TEST(TAVTouch, LocationInAPlainNodeAndInATAVNodesContentLayer) {
    TouchScene s;
    auto plain = std::make_shared<sg::Node>();
    plain->setPosition({100, 100});
    plain->setScale(2);
    s.scene->addChild(plain);

    // Anchored at its centre: the content box (0, 0)..(80, 40) of the inner
    // layer lies around the node's position.
    auto container = std::make_shared<TAVNode>();
    container->setPosition({200, 150});
    container->setContentSize({80, 40});
    container->setAnchorPoint({0.5, 0.5});
    s.scene->addChild(container);

    s.fingers.begin({210, 160});
    ASSERT_TRUE(s.followed);
    EXPECT_EQ(s.followed->locationInNode(*plain), (Point{55, 30}));
    EXPECT_EQ(s.followed->locationInNode(*container), (Point{50, 30}));
    // Through its plain node interface the same node still means the layer.
    const sg::Node& asNode = *container;
    EXPECT_EQ(s.followed->locationInNode(asNode), (Point{50, 30}));
    EXPECT_EQ(s.followed->locationInNode(container->layer()), (Point{50, 30}));
}

}  // namespace
}  // namespace tonvaro
