#include "app/ui/widgets/AppDrawing.h"

#include <gtest/gtest.h>

#include "tests/app/ui/widgets/AppWidgetFixture.h"

namespace tonvaro {
namespace {

using DrawingTest = test::AppWidgetTest;

TEST_F(DrawingTest, ColoursFromBytesAndLighterColours) {
    const sg::Color orange = app::rgbColor(255, 128, 0);
    EXPECT_DOUBLE_EQ(orange.r, 1.0);
    EXPECT_NEAR(orange.g, 0.502, 0.001);
    EXPECT_DOUBLE_EQ(orange.b, 0.0);
    const sg::Color grey{0.5, 0.5, 0.5, 1};
    EXPECT_DOUBLE_EQ(app::brighterColor(grey, 2).r, 0.75);
    EXPECT_DOUBLE_EQ(app::brighterColor(grey, 1).g, 0.5);
    const sg::Color unsaturated = app::hsvColor(120, 0, 0.4f);
    EXPECT_NEAR(unsaturated.r, 0.4, 1e-6);
    EXPECT_NEAR(unsaturated.g, 0.4, 1e-6);
}

TEST_F(DrawingTest, BuildersAddTheirNodeToTheParent) {
    auto parent = app::makeNode();
    auto slice = app::tavSlice(parent.get(), "buttonA0.png", {10, 20}, {0.5, 0.5}, {0, 40});
    auto plain = app::makeSprite("buttonA0.png");
    EXPECT_EQ(slice->contentSize().width, plain->contentSize().width) << "a width of 0 keeps the frame's own";
    EXPECT_EQ(slice->contentSize().height, 40);
    auto gradient = app::tavGradient(parent.get(), app::rgbColor(0, 0, 0), app::rgbColor(255, 255, 255), {5, 6},
                                     {0, 0}, {30, 12}, {1, 0});
    EXPECT_EQ(gradient->contentSize().width, 30);
    EXPECT_EQ(gradient->direction(), (sg::Point{1, 0}));
    EXPECT_EQ(parent->children().size(), 2u);
}

TEST_F(DrawingTest, BlinksEndVisibleOrRunForEver) {
    auto node = app::makeNode();
    app::tavBlink(*node, 3, 0.6);
    for (int i = 0; i < 50; ++i) node->updateActions(1.0 / 60);
    EXPECT_FALSE(node->isHidden());
    EXPECT_FALSE(node->hasActions());
    app::tavBlink(*node, -1, 0.2);
    for (int i = 0; i < 600; ++i) node->updateActions(1.0 / 60);
    EXPECT_TRUE(node->hasActions()) << "until the node's actions are stopped";
}

}  // namespace
}  // namespace tonvaro
