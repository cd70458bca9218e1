/*
 * Checks the free drawing helpers: two colour functions, a blink action, and builders that make a
 * label, solid rectangle, sliced sprite or framed sprite and attach it to a parent. The colour
 * tests run tables of inputs through plain calls, and the blink tests step a node's actions by
 * hand, so no real time passes. The tests on the generated sheet use a fixture because their
 * sprites come from its frames; one of them renders a scene and reads pixels back.
 */
#include "plugin/ui/TAVDrawing.h"

#include <gtest/gtest.h>

#include "SheetFixture.h"
#include "platform/files/Resources.h"
#include "platform/sg/Scene.h"
#include "platform/sg/SceneRenderer.h"
#include "plugin/ui/DeviceScale.h"
#include "plugin/ui/TAVCache.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVSprite.h"

namespace tonvaro {
namespace {

// Hue picks a 60 degree sector, value sets the largest channel and saturation the smallest. For
// {210, 0.5, 0.8} blue is 0.8, red is 0.8 * (1 - 0.5) = 0.4, and green, halfway through its
// sector, is 0.6.
TEST(HSVtoRGB, ConvertsBySector) {
    struct Case {
        float h, s, v;
        float r, g, b;
    };
    const Case cases[] = {
        {0, 1, 1, 1, 0, 0},         {120, 1, 1, 0, 1, 0},        {240, 1, 1, 0, 0, 1},
        {60, 1, 1, 1, 1, 0},        {180, 1, 1, 0, 1, 1},        {300, 1, 1, 1, 0, 1},
        {30, 1, 1, 1, 0.5f, 0},     {90, 1, 1, 0.5f, 1, 0},      {210, 0.5f, 0.8f, 0.4f, 0.6f, 0.8f},
        {330, 1, 0.5f, 0.5f, 0, 0.25f}, {77, 0, 0.3f, 0.3f, 0.3f, 0.3f},
        // Hue is an angle: a full turn is red again, either way round.
        {360, 1, 1, 1, 0, 0},       {720, 1, 1, 1, 0, 0},        {-120, 1, 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // Starting at -1, outside the range of a colour, makes a channel the function leaves
        // unwritten fail.
        float r = -1, g = -1, b = -1;
        HSVtoRGB(&r, &g, &b, c.h, c.s, c.v);
        SCOPED_TRACE(testing::Message() << "hsv " << c.h << " " << c.s << " " << c.v);
        EXPECT_NEAR(r, c.r, 1e-6);
        EXPECT_NEAR(g, c.g, 1e-6);
        EXPECT_NEAR(b, c.b, 1e-6);
    }
}

TEST(BrighterColor, MovesTowardWhiteAndIsOpaque) {
    struct Case {
        sg::Color in;
        float factor;
        sg::Color out;
    };
    // The results fit 1 - (1 - c) / factor, held to the range 0 to 1. Black at 1.25 gives 1 - 1 /
    // 1.25 = 0.2, while 0 at factor 0.5 gives -1 and is held at 0. Factor 0 has no quotient, so it
    // needs its own case.
    const Case cases[] = {
        {{0, 0, 0, 1}, 1.25f, {0.2, 0.2, 0.2, 1}},
        {{0.5, 0.5, 0.5, 1}, 2, {0.75, 0.75, 0.75, 1}},
        {{0.2, 0.4, 1, 0.5}, 1, {0.2, 0.4, 1, 1}},
        {{0, 0.5, 1, 1}, 0.5f, {0, 0, 1, 1}},    // darkening stays in range
        {{0.3, 0.3, 0.3, 0.2}, 0, {0.3, 0.3, 0.3, 1}},  // no factor: unchanged
    };
    for (const Case& c : cases) {
        sg::Color out = brighterColor(c.in, c.factor);
        SCOPED_TRACE(c.factor);
        EXPECT_NEAR(out.r, c.out.r, 1e-6);
        EXPECT_NEAR(out.g, c.out.g, 1e-6);
        EXPECT_NEAR(out.b, c.out.b, 1e-6);
        EXPECT_EQ(out.a, 1);
    }
}

TEST(TavBlink, CountedBlinksEndVisible) {
    sg::Node node;
    // Hidden beforehand, so the check after the call proves that tavBlink itself shows the node
    // before any action runs.
    node.setHidden(true);
    tavBlink(node, 1.5f, 3);
    EXPECT_FALSE(node.isHidden());
    // Halves of 0.25 s: hidden, shown, three times over 1.5 s.
    const bool hiddenAt[] = {true, false, true, false, true, false};
    for (bool hidden : hiddenAt) {
        // Steps of 0.125 s sample the middle of each 0.25 s half, away from the instants where the
        // node switches.
        node.updateActions(0.125);
        EXPECT_EQ(node.isHidden(), hidden);
        node.updateActions(0.125);
    }
    // The loop has used up exactly 1.5 s; this extra step lets the sequence finish and be removed.
    node.updateActions(0.5);
    EXPECT_FALSE(node.isHidden());
    EXPECT_FALSE(node.hasActions());
}

TEST(TavBlink, ZeroCountOnlyShowsAndNegativeBlinksForEver) {
    sg::Node once;
    once.setHidden(true);
    tavBlink(once, 1, 0);
    EXPECT_FALSE(once.isHidden());
    EXPECT_FALSE(once.hasActions());

    sg::Node forever;
    tavBlink(forever, 0.5f, -1);
    // A blink lasts 0.5 s, sampled at 0.125 s (hidden) and 0.375 s (shown); the last step
    // completes it so the next pass starts in phase.
    for (int blink = 0; blink < 40; ++blink) {
        forever.updateActions(0.125);
        EXPECT_TRUE(forever.isHidden());
        forever.updateActions(0.25);
        EXPECT_FALSE(forever.isHidden());
        forever.updateActions(0.125);
    }
    EXPECT_TRUE(forever.hasActions());
}

TEST(TavLabel, MakesAPlacedLabelInTheParent) {
    sg::Node parent;
    auto label = tavLabel("BPM", "Helvetica", 8, {5, 6}, &parent);
    EXPECT_EQ(label->parent(), &parent);
    EXPECT_EQ(label->position(), (sg::Point{5, 6}));
    EXPECT_EQ(label->fontSize(), 8);
    EXPECT_EQ(tavLabel("x", "", 8, {}, nullptr)->parent(), nullptr);
}

// The generated "Tonvaro" sheet, read the way the panel reads it.
using GeneratedSheetDrawing = test::GeneratedSheetTest;

TEST_F(GeneratedSheetDrawing, TavRectFillsExactlyItsSizeWithItsColour) {
    // The scale of 4 turns 40 × 20 points into 160 × 80 pixels, leaving room to sample just inside
    // and just outside each edge.
    auto scene = std::make_shared<sg::Scene>(sg::Size{40, 20}, 4.0);
    auto rect = tavRect(scene.get(), sg::Color::rgb8(255, 128, 0), {10, 5}, {0, 0}, {20, 8});
    EXPECT_EQ(rect->mode(), TAVSprite::kModeSolid);
    EXPECT_EQ(rect->parent(), scene.get());
    sg::SceneRenderer renderer(scene);
    renderer.render();
    const sg::Image& image = renderer.image();
    // Scene (10..30, 5..13) is device (40..120, 28..60), y down.
    const sg::Pixel orange{255, 128, 0, 255}, black{0, 0, 0, 255};
    EXPECT_EQ(image.pixel(41, 30), orange);
    EXPECT_EQ(image.pixel(118, 58), orange);
    EXPECT_EQ(image.pixel(80, 44), orange);
    EXPECT_EQ(image.pixel(37, 44), black);
    EXPECT_EQ(image.pixel(122, 44), black);
    EXPECT_EQ(image.pixel(80, 25), black);
    EXPECT_EQ(image.pixel(80, 62), black);
    EXPECT_EQ(tavRect(nullptr, sg::Color::white(), {}, {0, 0}, {1, 1})->parent(), nullptr);
}

TEST_F(GeneratedSheetDrawing, TavSliceKeepsAZeroSideAtTheFramesOwnSize) {
    sg::Node parent;
    // The frame is 50 × 50, so the zero width becomes 50 while the given height of 40 is kept.
    auto slice = tavSlice(&parent, "square.png", {0, 0}, {0.5, 0.5}, {0, 40});
    EXPECT_EQ(slice->mode(), TAVSprite::kModeNineSlice);
    EXPECT_EQ(slice->contentSize(), (sg::Size{50, 40}));
    EXPECT_NEAR(slice->frame().size.width, 50, 1e-9);
    EXPECT_NEAR(slice->frame().size.height, 40, 1e-9);
}

TEST_F(GeneratedSheetDrawing, TavSpritePlacesAFrameByItsAnchor) {
    sg::Node parent;
    // With anchor (0, 0) the position is the box's lower left corner, so the 50 point square
    // starts at (100, 100).
    auto sprite = tavSprite(&parent, "square.png", {100, 100}, {0, 0});
    EXPECT_EQ(sprite->contentSize(), (sg::Size{50, 50}));
    EXPECT_EQ(sprite->boundingBox(), (sg::Rect{100, 100, 50, 50}));
}

}  // namespace
}  // namespace tonvaro
