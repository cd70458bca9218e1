/*
 * Checks the geometry of the node tree without drawing anything: conversion between node, parent
 * and scene space, drawing order, lookup by name, bounds and hit tests. Two conventions run
 * through it, one for where a node's children have their origin and one for the unit and direction
 * of rotation. The tests place the same shapes under either and expect the same scene points.
 * Expected values are worked out by hand, and those that pass through rotation or scaling are
 * mostly compared with a small tolerance.
 */
#include <numbers>

#include <gtest/gtest.h>

#include "platform/sg/ClipNode.h"
#include "platform/sg/ColorRect.h"
#include "platform/sg/Node.h"
#include "platform/sg/Scene.h"

namespace tonvaro::sg {
namespace {

constexpr double kPi = std::numbers::pi;

// Rotations go through sine and cosine, so coordinates are compared within 1e-9 and not for
// equality.
void expectNear(Point actual, Point expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

// A 50 × 50 knob cap centred at (100, 200) with a pointer child at the
// cap's centre, in either widget family's convention.
struct Cap {
    std::shared_ptr<Scene> scene = std::make_shared<Scene>(Size{400, 300});
    std::shared_ptr<Node> cap = std::make_shared<Node>();
    std::shared_ptr<Node> pointer = std::make_shared<Node>();

    // The anchor at the middle centres the cap on its position under both conventions. What
    // differs is the cap's inner space, which starts at its lower-left corner for ContentCorner
    // and at the anchor for Position.
    explicit Cap(ChildOrigin origin) {
        cap->setChildOrigin(origin);
        cap->setContentSize({50, 50});
        cap->setAnchorPoint({0.5, 0.5});
        cap->setPosition({100, 200});
        // The app places the pointer at (25, 25) of the cap, the plug-in at (0, 0).
        pointer->setPosition(origin == ChildOrigin::ContentCorner ? Point{25, 25} : Point{0, 0});
        cap->addChild(pointer);
        scene->addChild(cap);
    }
};

TEST(NodeConventions, BothChildOriginsPutThePointerOnTheCapCentre) {
    for (ChildOrigin origin : {ChildOrigin::Position, ChildOrigin::ContentCorner}) {
        Cap c(origin);
        expectNear(c.pointer->convertToScene({0, 0}), {100, 200});
        // The content box is the same 50 × 50 square in the parent either way.
        EXPECT_EQ(c.cap->frame(), (Rect{75, 175, 50, 50}));
        // A touch 20 points up and right of the centre hits the cap, 30 does not.
        EXPECT_TRUE(c.cap->hitTest(c.cap->convertFromScene({120, 220})));
        EXPECT_FALSE(c.cap->hitTest(c.cap->convertFromScene({130, 200})));
        // The cap's upper-right corner is (50, 50) when counted from the corner and (25, 25) when
        // counted from the centre.
        expectNear(c.cap->convertFromScene({125, 225}),
                   origin == ChildOrigin::ContentCorner ? Point{50, 50} : Point{25, 25});
    }
}

TEST(NodeConventions, RotationConventionsTurnOppositeWays) {
    struct Case {
        ChildOrigin origin;
        RotationConvention convention;
        double rotation;
        Point pointerOffset;  // a point 10 to the right of the centre, in the cap
        Point expectedScene;
    };
    // The offsets are given in the cap's own space, so (35, 25) under ContentCorner and (10, 0)
    // under Position are the same point. In the last case -150 degrees clockwise is 150
    // counter-clockwise, which takes a point 10 above the centre to about (95, 191.3), below and
    // to the left.
    const Case cases[] = {
        // +π/2 counter-clockwise takes +x to +y.
        {ChildOrigin::Position, RotationConvention::CounterClockwiseRadians, kPi / 2, {10, 0}, {100, 210}},
        // +90 degrees clockwise takes +x to −y.
        {ChildOrigin::ContentCorner, RotationConvention::ClockwiseDegrees, 90, {35, 25}, {100, 190}},
        // The knob's lower-left stop: −150 degrees clockwise from the top.
        {ChildOrigin::ContentCorner, RotationConvention::ClockwiseDegrees, -150, {25, 35},
         {100 - 10 * std::sin(150 * kPi / 180), 200 + 10 * std::cos(150 * kPi / 180)}},
    };
    for (const Case& k : cases) {
        Cap c(k.origin);
        c.cap->setRotationConvention(k.convention);
        c.cap->setRotation(k.rotation);
        EXPECT_NEAR(c.cap->rotation(), k.rotation, 1e-12);
        expectNear(c.cap->convertToScene(k.pointerOffset), k.expectedScene);
        // Conversions are exact inverses.
        expectNear(c.cap->convertFromScene(k.expectedScene), k.pointerOffset);
    }
}

TEST(NodeConventions, ClockwiseDegreesAndRadiansShareOneAngle) {
    Node node;
    node.setRotationConvention(RotationConvention::ClockwiseDegrees);
    node.setRotation(90);
    EXPECT_NEAR(node.zRotation(), -kPi / 2, 1e-12);
    // Changing the convention leaves the node where it was turned and only changes how the angle
    // is read: 90 degrees clockwise becomes -π/2 radians.
    node.setRotationConvention(RotationConvention::CounterClockwiseRadians);
    EXPECT_NEAR(node.rotation(), -kPi / 2, 1e-12);
}

TEST(NodeCoordinates, ConvertsBetweenNodesOfDifferentBranches) {
    auto scene = std::make_shared<Scene>(Size{400, 300});
    auto left = std::make_shared<Node>();
    left->setPosition({50, 50});
    left->setScale(2);
    auto right = std::make_shared<Node>();
    right->setChildOrigin(ChildOrigin::ContentCorner);
    right->setContentSize({100, 40});
    // An anchor of 1 in x puts the right edge of the 100-wide box on x = 300, which is why the box
    // starts at 200.
    right->setAnchorPoint({1, 0});
    right->setPosition({300, 100});
    auto deep = std::make_shared<Node>();
    deep->setPosition({10, 10});
    left->addChild(deep);
    scene->addChild(left);
    scene->addChild(right);

    // deep's (5, 0) is left's (15, 10), the scene's (80, 70); right's box
    // starts at scene (200, 100).
    expectNear(right->convertPoint({5, 0}, *deep), {-120, -30});
    expectNear(deep->convertPointTo({5, 0}, *right), {-120, -30});
    // The way back has to undo the scale of 2: scene x 80 is (80 - 50) / 2 = 15 in left, and 5 in
    // deep.
    expectNear(deep->convertPoint({-120, -30}, *right), {5, 0});
}

TEST(NodeTree, DrawsByZStablyInInsertionOrder) {
    Node parent;
    // By index the order must be 3, then 1 and 4, then 0 and 2. Equal values keep the order in
    // which they were added, which an unstable sort would not guarantee.
    const double zs[] = {1, 0, 1, -1, 0};
    std::vector<Node*> added;
    for (double z : zs) {
        auto child = std::make_shared<Node>();
        child->setZPosition(z);
        added.push_back(child.get());
        parent.addChild(child);
    }
    std::vector<Node*> expected{added[3], added[1], added[4], added[0], added[2]};
    EXPECT_EQ(parent.childrenInDrawOrder(), expected);

    // The order has already been asked for once, so a list kept from that call would now be out of
    // date.
    added[3]->setZPosition(5);  // re-sorts after a change
    EXPECT_EQ(parent.childrenInDrawOrder().back(), added[3]);
}

TEST(NodeTree, FindsByNameAndMovesBetweenParents) {
    auto a = std::make_shared<Node>();
    auto b = std::make_shared<Node>();
    auto button = std::make_shared<Node>();
    button->setName("button");
    auto caption = std::make_shared<Node>();
    caption->setName("caption");
    button->addChild(caption);
    a->addChild(button);

    EXPECT_EQ(a->childNamed("button"), button.get());
    // Looks at direct children only. The caption sits one level deeper, inside the button, and is
    // found by the descendant search alone.
    EXPECT_EQ(a->childNamed("caption"), nullptr);
    EXPECT_EQ(a->descendantNamed("caption"), caption.get());

    b->addChild(button);  // moving takes it from its old parent
    EXPECT_TRUE(a->children().empty());
    EXPECT_EQ(button->parent(), b.get());
    // The test's own pointer keeps the button alive after it leaves its parent, so its parent can
    // still be read.
    button->removeFromParent();
    EXPECT_EQ(button->parent(), nullptr);
    EXPECT_TRUE(b->children().empty());
}

TEST(NodeBounds, AccumulatesScaledRotatedAndVisibleChildren) {
    auto parent = std::make_shared<ColorRect>(Color::white(), Size{10, 10});
    parent->setPosition({100, 100});
    parent->setScale(2);
    auto child = std::make_shared<ColorRect>(Color::white(), Size{20, 5});
    child->setPosition({30, 0});
    child->setZRotation(kPi / 2);  // 20 × 5 turned upright: x −5..0, y 0..20
    parent->addChild(child);
    auto hidden = std::make_shared<ColorRect>(Color::white(), Size{500, 500});
    hidden->setHidden(true);
    parent->addChild(hidden);

    // The plain frame covers the node's own 10 × 10 content at scale 2 and leaves the children
    // out.
    EXPECT_EQ(parent->frame(), (Rect{100, 100, 20, 20}));
    // The upright child fills x 25..30 and y 0..20 in the parent. Together with the parent's own
    // square that gives 30 × 20, or 60 × 40 once doubled. The hidden 500 × 500 child must not
    // count.
    Rect all = parent->accumulatedFrame();  // parent's space x 0..30, y 0..20, doubled
    EXPECT_NEAR(all.minX(), 100, 1e-9);
    EXPECT_NEAR(all.minY(), 100, 1e-9);
    EXPECT_NEAR(all.maxX(), 160, 1e-9);
    EXPECT_NEAR(all.maxY(), 140, 1e-9);
    // This point lies outside the parent's own frame but inside the child, at (27.5, 17.5) in the
    // parent's space, so the test covers the children as well.
    EXPECT_TRUE(parent->containsPoint({155, 135}));
    EXPECT_FALSE(parent->containsPoint({165, 135}));
}

TEST(NodeBounds, NodeAtFindsTheFrontmostVisibleUnclippedNode) {
    auto scene = std::make_shared<Scene>(Size{200, 200});
    auto back = std::make_shared<ColorRect>(Color::white(), Size{100, 100});
    auto front = std::make_shared<ColorRect>(Color::white(), Size{50, 50});
    front->setZPosition(1);
    auto clip = std::make_shared<ClipNode>();
    // The child is 100 wide but may be hit only within these 20 points.
    clip->setClipRectangle(Rect{0, 0, 20, 20});
    auto clipped = std::make_shared<ColorRect>(Color::white(), Size{100, 100});
    clipped->setZPosition(2);
    clip->setZPosition(2);
    clip->addChild(clipped);
    scene->addChild(back);
    scene->addChild(front);
    scene->addChild(clip);

    EXPECT_EQ(scene->nodeAt({10, 10}), clipped.get());
    EXPECT_EQ(scene->nodeAt({30, 30}), front.get());  // outside the clip
    front->setHidden(true);
    EXPECT_EQ(scene->nodeAt({30, 30}), back.get());
    // Where no child is hit, the scene itself is the answer, not null.
    EXPECT_EQ(scene->nodeAt({150, 150}), scene.get());
}

}  // namespace
}  // namespace tonvaro::sg
