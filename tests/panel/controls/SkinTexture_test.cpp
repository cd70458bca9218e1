/*
 * Checks which images a skin texture uses, how far the bottom panel is stretched, and the
 * rectangles drawn for a plain panel.
 */
#include "panel/controls/SkinTexture.h"

#include <gtest/gtest.h>

namespace tonvaro {
namespace {

TEST(SkinTextureTest, ImagesAndBottomScaleByTexture) {
    // Textures without images return an empty result, so it has to be tested before use.
    EXPECT_FALSE(panelImages(0));
    EXPECT_FALSE(panelImages(5));
    EXPECT_STREQ(panelImages(1)->bottom, "botpanel.png");
    EXPECT_STREQ(panelImages(2)->bottom, "midpanel-2.png");
    EXPECT_STREQ(panelImages(3)->bottom, "midpanel-3.png");
    EXPECT_STREQ(panelImages(4)->top, "toppanel-1.png");
    EXPECT_STREQ(panelImages(4)->bottom, "botpanel.png");

    for (int texture : {0, 1, 4, 9}) {
        EXPECT_DOUBLE_EQ(bottomPanelScale(texture).x, 1.302734375) << texture;
        EXPECT_DOUBLE_EQ(bottomPanelScale(texture).y, 1.302734375 * 1.135) << texture;
    }
    // Textures 2 and 3 use midpanel images at the bottom, stretched by a further 1.405 to about
    // 2.077 in y. Other numbers, even an unknown 9, keep the common scale.
    for (int texture : {2, 3}) EXPECT_DOUBLE_EQ(bottomPanelScale(texture).y, 1.302734375 * 1.135 * 1.405);
}

TEST(SkinTextureTest, PlainPanelRectanglesCoverEachPanel) {
    const auto& rects = plainPanelRects();
    EXPECT_EQ(rects[kTopPanel].size, (sg::Point{512, 19.5}));
    EXPECT_EQ(rects[kTopPanel].anchor, (sg::Point{0, 1}));
    EXPECT_EQ(rects[kMiddlePanel].size, (sg::Point{512, 88}));
    EXPECT_EQ(rects[kBottomPanel].position, (sg::Point{0, -0.5}));
    EXPECT_EQ(rects[kBottomPanel].anchor, (sg::Point{0, 0}));
}

}  // namespace
}  // namespace tonvaro
