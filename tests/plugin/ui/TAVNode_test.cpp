/*
 * Checks that a container node keeps its children in an inner layer, which it shifts so that the
 * anchor point of its content lands on the node's own position. Children added directly, through a
 * builder or through a base pointer must all end up there, or they would miss that shift.
 */
#include "plugin/ui/TAVNode.h"

#include <gtest/gtest.h>

#include "plugin/ui/TAVDrawing.h"
#include "plugin/ui/TAVSprite.h"

namespace tonvaro {
namespace {

TEST(TAVNode, ChildrenLiveInTheLayerShiftedByTheAnchor) {
    auto node = std::make_shared<TAVNode>();
    auto child = std::make_shared<sg::Node>();
    child->setName("child");
    node->addChild(child);
    EXPECT_EQ(child->parent(), &node->layer());
    EXPECT_EQ(node->children().size(), 1u);
    EXPECT_EQ(node->childNodeWithName("child"), child.get());

    node->setContentSize({100, 40});
    EXPECT_EQ(node->layer().position(), (sg::Point{0, 0}));
    node->setAnchorPoint({0.5, 0.5});
    // The shift is minus anchor times size: -0.5 * 100 = -50 and -0.5 * 40 = -20.
    EXPECT_EQ(node->layer().position(), (sg::Point{-50, -20}));

    node->removeAllChildren();
    EXPECT_TRUE(node->children().empty());
    // Clearing the children empties the layer but must leave it attached, since later children go
    // into it.
    EXPECT_EQ(node->layer().parent(), node.get());
}

// Scaling the node scales its content about the anchored position.
TEST(TAVNode, ScaledNodeKeepsItsContentOnTheAnchor) {
    TAVNode node;
    node.setContentSize({100, 40});
    node.setAnchorPoint({0.5, 0.5});
    node.setScale(2);
    node.setPosition({10, 10});
    // The content's centre (50, 20) maps to the node's origin, which scaling leaves in place, so
    // the doubled node still has it at (10, 10).
    EXPECT_EQ(node.layer().nodeToParentTransform().apply({50, 20}), (sg::Point{0, 0}));
    EXPECT_EQ(node.nodeToParentTransform().apply(node.layer().nodeToParentTransform().apply({50, 20})),
              (sg::Point{10, 10}));
}

// Builders add through the parent's own addChild, so a TAVNode parent
// takes them into its layer.
TEST(TAVNode, BuildersAddIntoTheLayer) {
    TAVNode parent;
    auto rect = tavRect(&parent, sg::Color::black(), {1, 2}, {0, 0}, {10, 10});
    EXPECT_EQ(rect->parent(), &parent.layer());
    // The call through the base type must still reach the container's own addChild; otherwise the
    // child would land beside the layer.
    sg::Node* base = &parent;
    auto other = std::make_shared<sg::Node>();
    base->addChild(other);
    EXPECT_EQ(other->parent(), &parent.layer());
}

}  // namespace
}  // namespace tonvaro
