/*
 * Checks a sprite node that wraps an inner picture and turns its own mode, size, anchor, flips and
 * frame into the inner picture's scale, rotation and position. The first tests set those
 * properties by hand and read the inner sprite. The fixture tests load frames from a small sheet
 * written for the purpose, and compare rendered colours, sizes and the cached bounding box.
 * Upright and turned frames of the same picture must behave alike to the caller.
 */
#include "plugin/ui/TAVSprite.h"

#include <numbers>

#include <gtest/gtest.h>

#include "SheetFixture.h"
#include "platform/sg/Actions.h"
#include "platform/sg/Scene.h"
#include "platform/sg/SceneRenderer.h"
#include "plugin/ui/TAVCache.h"

namespace tonvaro {
namespace {

using test::FixtureFill;
using test::SheetFolder;

constexpr double kQuarterTurn = std::numbers::pi / 2;

// The inner block is 50 points a side before scaling, so 100 × 4 needs scales of 100 / 50 = 2 and
// 4 / 50 = 0.08. Flips and the turned flag are set first to show that solid mode leaves no
// negative scale or rotation behind.
TEST(TAVSprite, SolidBlockStretchesToContentSizeAndIgnoresFlips) {
    TAVSprite block;
    block.setFlipX(true);
    block.setFlipY(true);
    block.setTextureRotated(true);
    block.setMode(TAVSprite::kModeSolid);
    block.setContentSize({100, 4});
    EXPECT_DOUBLE_EQ(block.sprite().xScale(), 2);
    EXPECT_DOUBLE_EQ(block.sprite().yScale(), 0.08);
    EXPECT_EQ(block.sprite().zRotation(), 0);
}

// Mode 0 places the picture's centre by the anchor over the source size,
// plus the trimmed offset (mirrored with the picture).
TEST(TAVSprite, NaturalModePlacesThePictureByAnchorAndOffset) {
    struct Case {
        sg::Point anchor;
        bool flipX, flipY;
        sg::Point expected;
    };
    // The centre is (0.5 - anchor) * source size + offset. Anchor (0, 0) gives 20 + 3 = 23 and 10
    // - 2 = 8; flipping x negates only the x offset, giving 20 - 3 = 17, and flipping y gives 10 +
    // 2 = 12.
    const Case cases[] = {
        {{0, 0}, false, false, {23, 8}},
        {{0.5, 0.5}, false, false, {3, -2}},
        {{1, 1}, false, false, {-17, -12}},
        {{0, 0}, true, false, {17, 8}},
        {{0, 0}, false, true, {23, 12}},
    };
    for (const Case& c : cases) {
        TAVSprite sprite;
        sprite.setSourceSize({40, 20});
        sprite.setSpriteOffset({3, -2});
        sprite.setFlipX(c.flipX);
        sprite.setFlipY(c.flipY);
        sprite.setAnchorPoint(c.anchor);
        EXPECT_EQ(sprite.sprite().position(), c.expected) << c.anchor.x << "," << c.anchor.y << " " << c.flipX << c.flipY;
    }
}

TEST(TAVSprite, FlipsOfARotatedFrameActOnTheTurnedAxes) {
    struct Case {
        bool rotated, flipX, flipY;
        double xScale, yScale, zRotation;
    };
    // After the quarter turn the picture's own y axis lies along the screen's horizontal, so a
    // horizontal flip has to negate yScale and a vertical one xScale.
    const Case cases[] = {
        {false, false, false, 1, 1, 0},
        {false, true, false, -1, 1, 0},
        {false, false, true, 1, -1, 0},
        {true, false, false, 1, 1, kQuarterTurn},
        {true, true, false, 1, -1, kQuarterTurn},
        {true, false, true, -1, 1, kQuarterTurn},
    };
    for (const Case& c : cases) {
        TAVSprite sprite;
        sprite.setTextureRotated(c.rotated);
        sprite.setFlipX(c.flipX);
        sprite.setFlipY(c.flipY);
        SCOPED_TRACE(testing::Message() << c.rotated << c.flipX << c.flipY);
        EXPECT_EQ(sprite.sprite().xScale(), c.xScale);
        EXPECT_EQ(sprite.sprite().yScale(), c.yScale);
        EXPECT_DOUBLE_EQ(sprite.sprite().zRotation(), c.zRotation);
    }
}

// A sheet whose 20 × 10 pixel picture has a red left half and a blue right
// half, stored once upright and once turned a quarter turn clockwise.
class TAVSpriteSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        const sg::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
        // The upright frame fills the top 20 × 10 pixels, red then blue from left to right. The
        // turned one is stored below it as 10 × 20 with red above blue, because a clockwise turn
        // carries the left half to the top. Its listed source size stays {20,10}, the upright
        // size.
        folder.writeSheet("Pics-hd", "Pics-hd",
                          {{"upright.png", "{{0,0},{20,10}}", "{0,0}", "{20,10}", false},
                           {"turned.png", "{{0,10},{10,20}}", "{0,0}", "{20,10}", true}},
                          20, 30,
                          {FixtureFill{{0, 0, 10, 10}, red}, FixtureFill{{10, 0, 10, 10}, blue},
                           FixtureFill{{0, 10, 10, 10}, red}, FixtureFill{{0, 20, 10, 10}, blue}});
        // The frames must be in the shared cache before a test asks for a sprite by image name.
        TAVCache::sharedInstance().addTextureFromPlist("Pics.plist");
    }

    // The colour at scene points left and right of a sprite drawn at (20, 10).
    std::pair<sg::Pixel, sg::Pixel> leftAndRight(const std::shared_ptr<TAVSprite>& sprite) {
        auto scene = std::make_shared<sg::Scene>(sg::Size{40, 20});
        sprite->setPosition({20, 10});
        scene->addChild(sprite);
        sg::SceneRenderer renderer(scene);
        renderer.render();
        // The sprite covers x from 10 to 30 with its colours meeting at 20, so 14 and 26 each lie
        // well inside one half.
        return {renderer.image().pixel(14, 10), renderer.image().pixel(26, 10)};
    }

    SheetFolder folder;
};

TEST_F(TAVSpriteSheetTest, RotatedFrameShowsUprightAndMirrorsLeftToRight) {
    const sg::Pixel red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    for (const char* name : {"upright.png", "turned.png"}) {
        SCOPED_TRACE(name);
        auto sprite = TAVSprite::spriteWithImageNamed(name);
        EXPECT_EQ(sprite->contentSize(), (sg::Size{20, 10}));
        EXPECT_EQ(leftAndRight(sprite), std::pair(red, blue));
        // For the turned frame this confirms in pixels that the flip acts on the screen's
        // horizontal and not on the stored picture's.
        sprite->setFlipX(true);
        EXPECT_EQ(leftAndRight(sprite), std::pair(blue, red));
    }
}

TEST_F(TAVSpriteSheetTest, NineSliceDrawsExactlyTheContentSize) {
    for (const char* name : {"upright.png", "turned.png"}) {
        auto sprite = TAVSprite::spriteWithImageNamed(name);
        sprite->setMode(TAVSprite::kModeNineSlice);
        // A margin of 0.25 on the left and right leaves the middle half of the width to stretch,
        // hence the centre rect {0.25, 0, 0.5, 1}. The turned frame must report the same rect.
        sprite->setMarginHorizontal(0.25);
        sprite->setContentSize({60, 14});
        sg::Rect frame = sprite->frame();
        EXPECT_NEAR(frame.size.width, 60, 1e-9) << name;
        EXPECT_NEAR(frame.size.height, 14, 1e-9) << name;
        EXPECT_EQ(sprite->sprite().centerRect(), (sg::Rect{0.25, 0, 0.5, 1}));
    }
}

TEST_F(TAVSpriteSheetTest, BoundingBoxFollowsMovesUntilContentChanges) {
    auto sprite = TAVSprite::spriteWithImageNamed("upright.png");
    sprite->setPosition({100, 50});
    sg::Rect box = sprite->boundingBox();
    // The box is centred on the position: 100 - 20 / 2 = 90 and 50 - 10 / 2 = 45.
    EXPECT_EQ(box, (sg::Rect{90, 45, 20, 10}));

    // A new child does not drop the box, so an unchanged size shows that
    // moving shifted the cached box rather than computing it again.
    auto child = std::make_shared<sg::Node>();
    child->setPosition({500, 500});
    child->setContentSize({1, 1});
    sprite->addChild(child);
    sprite->setPosition({110, 45});
    EXPECT_EQ(sprite->boundingBox(), (sg::Rect{100, 40, 20, 10}));
    // A move made by an action does not come from a setPosition call in the test, yet it must
    // shift the cached box too, here from x = 100 to 90.
    sprite->run(sg::actions::moveBy({-10, 0}, 0));
    sprite->updateActions(0.1);
    EXPECT_EQ(sprite->boundingBox(), (sg::Rect{90, 40, 20, 10}));

    // Setting the size drops the cached box even though the value is the same. The new box takes
    // in the child near (500, 500) and so becomes far wider than 400.
    sprite->setContentSize({20, 10});
    EXPECT_GT(sprite->boundingBox().size.width, 400);
}

TEST_F(TAVSpriteSheetTest, ChildrenLeaveOutTheInnerPicture) {
    auto sprite = TAVSprite::spriteWithImageNamed("upright.png");
    // Having no children is reported as no list at all, not as an empty one, so callers must test
    // the result before reading it.
    EXPECT_EQ(sprite->children(), std::nullopt);
    auto child = std::make_shared<sg::Node>();
    sprite->addChild(child);
    ASSERT_TRUE(sprite->children());
    EXPECT_EQ(*sprite->children(), std::vector<std::shared_ptr<sg::Node>>{child});
    sprite->removeAllChildren();
    EXPECT_EQ(sprite->children(), std::nullopt);
    // Removing the children must spare the inner picture, or the sprite would have nothing left to
    // draw.
    EXPECT_EQ(sprite->sprite().parent(), sprite.get());
}

TEST_F(TAVSpriteSheetTest, NewFrameResetsTheInnerScale) {
    auto sprite = TAVSprite::spriteWithImageNamed("upright.png");
    // A scale put directly on the inner picture does not survive a change of frame, so the new
    // picture starts at its natural size.
    sprite->sprite().setScale(3);
    sprite->setSpriteFrame("turned.png");
    EXPECT_EQ(sprite->sprite().xScale(), 1);
    EXPECT_EQ(sprite->sprite().yScale(), 1);
    EXPECT_FALSE(sprite->hasActions());
    // The action runs on the inner picture, yet the outer sprite must report it, so that callers
    // can wait on the sprite alone.
    sprite->sprite().run(sg::actions::fadeOut(1));
    EXPECT_TRUE(sprite->hasActions());
}

}  // namespace
}  // namespace tonvaro
