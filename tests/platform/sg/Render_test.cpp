/*
 * Renders scenes into images and checks the pixels in three ways: a scene with every node type
 * against stored reference pictures, small scenes at single probe points, and repeated renders
 * against a full one. The last group keeps one renderer while the scene changes, so that it
 * repaints only the damaged parts, and compares its image with that of a new renderer. Scene
 * coordinates have y pointing up and image rows run down, so probes convert between the two.
 */
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "SgTestSupport.h"
#include "platform/sg/ClipNode.h"
#include "platform/sg/ColorRect.h"
#include "platform/sg/DrawNode.h"
#include "platform/sg/GradientRect.h"
#include "platform/sg/Label.h"
#include "platform/sg/RadialProgress.h"
#include "platform/sg/Scene.h"
#include "platform/sg/SceneRenderer.h"
#include "platform/sg/Shape.h"
#include "platform/sg/Sprite.h"

namespace tonvaro::sg {
namespace {

using test::compareImages;

// A 160 × 120 point scene holding one of every node type, with handles on
// the nodes that the change-tracking test alters.
struct Showcase {
    std::shared_ptr<Scene> scene;
    std::shared_ptr<Sprite> sprite;
    std::shared_ptr<Label> label;
    std::shared_ptr<ColorRect> meter;
    std::shared_ptr<Shape> shape;
    std::shared_ptr<RadialProgress> ring;
    std::shared_ptr<Node> group;

    // The texture and the scene get the same scale factor. Nodes are added at fixed places, and
    // their order matters where they overlap, since equal z values are drawn in insertion order.
    explicit Showcase(double scaleFactor) {
        scene = std::make_shared<Scene>(Size{160, 120}, scaleFactor);
        scene->setBackgroundColor(Color::rgb8(30, 32, 36));
        Node& s = *scene;
        auto quadrants = SpriteFrame::whole(test::quadrantTexture(scaleFactor));

        s.addNew<GradientRect>({0, 0}, Color::rgb8(63, 72, 90), Color::rgb8(34, 37, 39), Point{0, 1}, Size{40, 120});
        sprite = s.addNew<Sprite>({20, 100}, quadrants);
        auto flipped = s.addNew<Sprite>({45, 100}, quadrants);
        flipped->setFlipX(true);
        // Works on a copy of the frame, so the sprites that use the original afterwards are not
        // turned.
        SpriteFrame turned = quadrants;
        turned.rotated = true;
        s.addNew<Sprite>({70, 100}, turned);
        auto tinted = s.addNew<Sprite>({95, 100}, quadrants);
        tinted->setColor(Color{1, 0.5, 0, 1});
        auto glow = s.addNew<Sprite>({120, 100}, quadrants);
        glow->setBlendMode(BlendMode::Add);
        glow->setAlpha(0.6);
        auto slice = s.addNew<Sprite>({130, 60}, SpriteFrame::whole(test::framedTexture()));
        // The middle third in both directions may stretch. The outer thirds are the borders that
        // keep their size when the content size is set.
        slice->setCenterRect({1.0 / 3, 1.0 / 3, 1.0 / 3, 1.0 / 3});
        slice->setContentSize({50, 24});

        label = s.addNew<Label>({45, 70}, "Tonvaro", "DINCondensed-Bold", 14);
        label->setColor(Color::rgb8(225, 225, 225));
        auto lines = s.addNew<Label>({80, 40}, "SEND\nFX", "HelveticaNeue-Medium", 8);
        lines->setHorizontalAlignment(Label::HorizontalAlignment::Center);
        lines->setVerticalAlignment(Label::VerticalAlignment::Center);

        shape = s.addNew<Shape>({0, 0}, Path::roundedRect({45, 10, 30, 20}, 5));
        shape->setFillColor(Color::rgb8(30, 30, 30, 220));
        shape->setStrokeColor(Color::white());
        shape->setLineWidth(1.5);
        auto lines2 = s.addNew<DrawNode>({0, 0});
        lines2->drawSegment({5, 5}, {35, 25}, 1.2, Color::rgb8(255, 230, 60));
        lines2->drawDot({30, 45}, 4, Color{1, 0, 0, 1});
        lines2->drawPolygon({{100, 5}, {115, 30}, {85, 30}}, Color{0, 0.6, 1, 1}, 1, Color::black());

        // The sprite is handed to the ring as its picture and is not itself a child of the scene.
        ring = s.addNew<RadialProgress>({120, 30}, std::make_shared<Sprite>(quadrants));
        ring->setPercentage(30);

        meter = s.addNew<ColorRect>({150, 5}, Color::rgb8(0, 200, 255), Size{3, 40});
        meter->setAlpha(0.15);

        auto clip = s.addNew<ClipNode>({140, 90});
        clip->setClipRectangle(Rect{0, 0, 15, 25});
        // The turned square is larger than the clip and starts outside it, so the clip edges cut
        // through its content.
        auto inside = clip->addNew<ColorRect>({-5, -5}, Color{0.2, 0.9, 0.3, 1}, Size{40, 40});
        inside->setZRotation(0.3);

        auto mask = std::make_shared<Shape>(Path::circle({0, 0}, 9));
        mask->setFillColor(Color::white());
        mask->setLineWidth(0);
        auto masked = s.addNew<ClipNode>({20, 70});
        // The mask only decides where the clip's children show; its own white is not painted.
        masked->setStencil(mask, 0.5);
        masked->addNew<Sprite>({0, 0}, quadrants)->setScale(1.2);

        group = s.addNew<Node>({0, 0});
        // This group uses the other pair of conventions, corner origin and clockwise degrees, so
        // that the picture covers both. Its alpha of 0.8 reaches the image through its child,
        // since the group draws nothing itself.
        group->setChildOrigin(ChildOrigin::ContentCorner);
        group->setRotationConvention(RotationConvention::ClockwiseDegrees);
        group->setContentSize({20, 10});
        group->setAnchorPoint({0.5, 0.5});
        group->setPosition({60, 55});
        group->setRotation(30);
        group->setAlpha(0.8);
        group->addNew<ColorRect>({0, 0}, Color{1, 1, 1, 1}, Size{20, 10});
    }
};

// A new renderer has no earlier image to build on, so it has to draw everything. That makes its
// result the yardstick for partial repaints. The image is returned by value because the renderer
// goes away with this call.
Image renderFresh(const std::shared_ptr<Scene>& scene) {
    SceneRenderer renderer(scene);
    renderer.render();
    return renderer.image();
}

TEST(Rendering, EveryNodeTypeMatchesTheReferenceAtOneAndTwoTimes) {
    for (double scale : {1.0, 2.0}) {
        std::string name = "showcase@" + std::to_string(int(scale)) + "x.png";
        SCOPED_TRACE(name);
        Showcase showcase(scale);
        Image image = renderFresh(showcase.scene);
        ASSERT_EQ(image.width(), int(160 * scale));
        // In update mode the picture is stored and the comparison skipped, so such a run proves
        // nothing about the drawing.
        if (test::updatingReferences()) {
            ASSERT_TRUE(image.writePng(test::referencePath(name)));
            continue;
        }
        auto reference = Image::readPng(test::referencePath(name));
        ASSERT_TRUE(reference) << "missing reference; run with TONVARO_UPDATE_SG_REFERENCES=1";
        auto difference = compareImages(image, *reference);
        // Font rasterisers may differ by a shade on some edges.
        EXPECT_LE(difference.differingPixels, image.width() * image.height() / 200);
        EXPECT_LE(difference.maxChannelDifference, 64);
    }
}

// Renders a 100 × 100 scene at 1× with a grey background.
struct ProbeScene {
    std::shared_ptr<Scene> scene = std::make_shared<Scene>(Size{100, 100});
    ProbeScene() { scene->setBackgroundColor(Color::rgb8(128, 128, 128)); }
    // The pixel at a scene point (y up).
    Pixel at(const Image& image, Point p) const { return image.pixel(int(p.x), int(100 - p.y - 1)); }
};

TEST(RenderProbes, TintMultipliesThePictureByItsBlendFactor) {
    ProbeScene probe;
    auto square = SpriteFrame::whole(test::whiteSquare());
    auto full = probe.scene->addNew<Sprite>({25, 25}, square);
    full->setColor(Color{1, 0.5, 0, 1});
    auto half = probe.scene->addNew<Sprite>({75, 75}, square);
    half->setColor(Color{1, 0.5, 0, 1});
    // Half the blend factor goes half the way from white to the tint. Green becomes 1 - 0.5 × 0.5
    // = 0.75, or 191, and blue becomes 0.5, or 128; at the full factor they are 128 and 0.
    half->setColorBlendFactor(0.5);
    Image image = renderFresh(probe.scene);
    EXPECT_EQ(probe.at(image, {25, 25}), (Pixel{255, 128, 0, 255}));
    EXPECT_EQ(probe.at(image, {75, 75}), (Pixel{255, 191, 128, 255}));
}

TEST(RenderProbes, AdditiveBlendingAddsTheColourWeightedByAlpha) {
    ProbeScene probe;
    probe.scene->addNew<ColorRect>({0, 0}, Color{0, 0, 1, 1}, Size{100, 100});
    auto light = probe.scene->addNew<Sprite>({50, 50}, SpriteFrame::whole(test::whiteSquare()));
    light->setColor(Color{1, 0, 0, 1});
    light->setBlendMode(BlendMode::Add);
    light->setAlpha(0.5);
    Image image = renderFresh(probe.scene);
    Pixel p = probe.at(image, {50, 50});
    EXPECT_NEAR(p.r, 128, 1);
    EXPECT_EQ(p.g, 0);
    // Blue stays at 255 because adding leaves the background as it is. Ordinary blending at alpha
    // 0.5 would have halved it. Red is 0.5 × 255 = 127.5, so either rounding is accepted.
    EXPECT_EQ(p.b, 255);
}

TEST(RenderProbes, NineSliceKeepsCornersBySizeAndByScale) {
    // A 30-pixel frame with 10-pixel black borders, drawn 90 × 60.
    struct Case {
        Sprite::SliceScaling scaling;
        bool sizedBySize;
        int borderX;  // drawn left border width in pixels
    };
    // All three cases fill the same 90 × 60 box, as 30 × 3 and 30 × 2 give that size as well. Only
    // the border width tells them apart.
    const Case cases[] = {
        {Sprite::SliceScaling::BySize, true, 10},   // size 90 × 60, corners natural
        {Sprite::SliceScaling::ByScale, false, 10},  // scale 3 × 2, corners natural
        {Sprite::SliceScaling::BySize, false, 30},   // scale 3 × 2 scales corners too
    };
    for (const Case& k : cases) {
        ProbeScene probe;
        auto slice = probe.scene->addNew<Sprite>({50, 50}, SpriteFrame::whole(test::framedTexture()));
        slice->setCenterRect({1.0 / 3, 1.0 / 3, 1.0 / 3, 1.0 / 3});
        slice->setSliceScaling(k.scaling);
        if (k.sizedBySize)
            slice->setContentSize({90, 60});
        else
            slice->setScale(3, 2);
        Image image = renderFresh(probe.scene);
        // The box spans x 5..95 and y 20..80.
        EXPECT_EQ(probe.at(image, {5.5 + k.borderX - 1, 50}), (Pixel{0, 0, 0, 255}));
        EXPECT_EQ(probe.at(image, {5.5 + k.borderX, 50}), (Pixel{255, 255, 255, 255}));
        EXPECT_EQ(probe.at(image, {50, 20.5}), (Pixel{0, 0, 0, 255}));
        EXPECT_EQ(probe.at(image, {50, 50}), (Pixel{255, 255, 255, 255}));
        EXPECT_EQ(probe.at(image, {3, 50}), (Pixel{128, 128, 128, 255}));
    }
}

TEST(RenderProbes, FlipsAndTurnedFramesShowTheRightCorner) {
    ProbeScene probe;
    // The picture has red at the upper left, green at the upper right and blue at the lower left.
    // Seeing which colour ends up at the upper left is therefore enough to tell the flips and the
    // turn apart.
    auto frame = SpriteFrame::whole(test::quadrantTexture());
    probe.scene->addNew<Sprite>({20, 80}, frame);
    probe.scene->addNew<Sprite>({50, 80}, frame)->setFlipX(true);
    probe.scene->addNew<Sprite>({80, 80}, frame)->setFlipY(true);
    SpriteFrame turned = frame;
    turned.rotated = true;  // stored turned clockwise: its right edge is the top
    probe.scene->addNew<Sprite>({20, 40}, turned);
    Image image = renderFresh(probe.scene);
    // Samples 5 points left of and above the centre, well inside one quadrant and away from the
    // edges where colours could mix.
    auto upperLeft = [&](Point centre) { return probe.at(image, {centre.x - 5, centre.y + 5}); };
    EXPECT_EQ(upperLeft({20, 80}), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(upperLeft({50, 80}), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(upperLeft({80, 80}), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(upperLeft({20, 40}), (Pixel{0, 255, 0, 255}));
}

TEST(RenderProbes, RectangleAndStencilClippingCutTheirChildren) {
    ProbeScene probe;
    auto rectClip = probe.scene->addNew<ClipNode>({10, 10});
    // The clip is in the node's own space, so it covers 10..30 in the scene. The red child would
    // reach to 50, which makes (35, 15) a point that only the clip can have kept grey.
    rectClip->setClipRectangle(Rect{0, 0, 20, 20});
    rectClip->addNew<ColorRect>({0, 0}, Color{1, 0, 0, 1}, Size{40, 40});
    auto circle = std::make_shared<Shape>(Path::circle({0, 0}, 20));
    circle->setFillColor(Color::white());
    circle->setLineWidth(0);
    auto stencilClip = probe.scene->addNew<ClipNode>({65, 65});
    stencilClip->setStencil(circle, 0.5);
    // The blue square covers 35..95, more than the circle of radius 20 around (65, 65). All the
    // stencil probes fall inside the square, so grey among them means that the stencil has cut it.
    stencilClip->addNew<ColorRect>({-30, -30}, Color{0, 0, 1, 1}, Size{60, 60});
    Image image = renderFresh(probe.scene);
    const Pixel red{255, 0, 0, 255}, blue{0, 0, 255, 255}, grey{128, 128, 128, 255};
    EXPECT_EQ(probe.at(image, {15, 15}), red);
    EXPECT_EQ(probe.at(image, {35, 15}), grey);
    EXPECT_EQ(probe.at(image, {65, 65}), blue);
    EXPECT_EQ(probe.at(image, {78, 78}), blue);   // 18.4 from the centre
    EXPECT_EQ(probe.at(image, {81, 81}), grey);   // 22.6 from the centre
    EXPECT_EQ(probe.at(image, {65 + 25, 65}), grey);
}

TEST(RenderProbes, GradientsRunAlongTheirDirectionAndWipesTurnClockwise) {
    ProbeScene probe;
    probe.scene->addNew<GradientRect>({0, 0}, Color::black(), Color::white(), Point{0, 1}, Size{40, 100});
    auto square = SpriteFrame::whole(test::whiteSquare());
    auto wipe = probe.scene->addNew<RadialProgress>({70, 75}, std::make_shared<Sprite>(square));
    wipe->setPercentage(25);
    auto mirrored = probe.scene->addNew<RadialProgress>({70, 25}, std::make_shared<Sprite>(square));
    mirrored->setPercentage(25);
    // A negative scale mirrors the node about its position, and the direction of the wipe has to
    // turn with it.
    mirrored->setXScale(-1);
    Image image = renderFresh(probe.scene);
    // The probe sits about 2.5 % along the gradient, where a value near 6 is expected, and the one
    // at the top mirrors it near 249.
    EXPECT_LT(probe.at(image, {20, 2}).r, 10);    // start colour at the bottom
    EXPECT_GT(probe.at(image, {20, 97}).r, 245);  // end colour at the top
    const Pixel white{255, 255, 255, 255}, grey{128, 128, 128, 255};
    // A quarter from 12 o'clock clockwise is the upper-right quadrant.
    EXPECT_EQ(probe.at(image, {80, 85}), white);
    EXPECT_EQ(probe.at(image, {60, 85}), grey);
    EXPECT_EQ(probe.at(image, {80, 65}), grey);
    // Mirrored, it grows counter-clockwise into the upper-left quadrant.
    EXPECT_EQ(probe.at(image, {60, 35}), white);
    EXPECT_EQ(probe.at(image, {80, 35}), grey);
}

TEST(RenderTracking, PartialRepaintsMatchAFullRenderAndIdleFramesDrawNothing) {
    Showcase showcase(2);
    SceneRenderer renderer(showcase.scene);
    // The first render draws the whole scene. The second finds no change and reports that it drew
    // nothing.
    ASSERT_TRUE(renderer.render());
    EXPECT_FALSE(renderer.render());

    // A meter lighting up repaints only around the meter.
    showcase.meter->setAlpha(1);
    ASSERT_TRUE(renderer.render());
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(renderer.lastDamage(), &extents);
    // The meter is 3 × 40 points, or 6 × 80 pixels at 2×. The limit leaves room for a small margin
    // around it but is far below the 320 × 240 pixels of the image.
    EXPECT_LE(extents.width * extents.height, 12 * 90);
    // No tolerance is needed here, as both images come from the same drawing code on the same
    // machine. A difference of a single shade would mean that something was left stale.
    EXPECT_EQ(compareImages(renderer.image(), renderFresh(showcase.scene)).maxChannelDifference, 0);

    // Moves, new text, hiding, removal, addition and z order, all in one frame.
    showcase.sprite->setPosition({30, 90});
    showcase.label->setText("Tempo 120");
    showcase.shape->setHidden(true);
    // The node is gone from the tree by the next render, so its old place must be repainted from
    // what the renderer remembers. Hiding the shape and moving the sprite likewise uncover what
    // was behind them.
    showcase.ring->removeFromParent();
    showcase.group->setRotation(-45);
    auto added = showcase.scene->addNew<ColorRect>({100, 50}, Color{1, 0, 1, 0.5}, Size{12, 12});
    // Puts the half-transparent square below the other nodes. It blends with what lies under it,
    // so drawing it twice, or over old pixels, would change its colour.
    added->setZPosition(-1);
    ASSERT_TRUE(renderer.render());
    EXPECT_EQ(compareImages(renderer.image(), renderFresh(showcase.scene)).maxChannelDifference, 0);

    showcase.shape->setHidden(false);
    // Only the order changes, not the place or the look, and that alone has to cause a repaint.
    added->setZPosition(5);
    ASSERT_TRUE(renderer.render());
    EXPECT_EQ(compareImages(renderer.image(), renderFresh(showcase.scene)).maxChannelDifference, 0);
}

// Many small changes scattered over the scene are repainted as their
// bounding box: everything inside the box that did not change must be
// drawn again too, or it is left as a hole in the image (and shows as one
// once the window is exposed and copied from the image whole).
TEST(RenderTracking, ScatteredChangesRepaintedAsOneBoxLeaveNoHoles) {
    auto scene = std::make_shared<Scene>(Size{200, 200}, 2);
    // This rectangle never changes and touches none of the lights, but lies between them. It is
    // the one that would go missing if only changed nodes were drawn into the cleared box.
    scene->addNew<ColorRect>({85, 40}, Color{0.2, 0.4, 0.6, 1}, Size{30, 30});
    std::vector<std::shared_ptr<ColorRect>> lights;
    for (int i = 0; i < 12; ++i) {
        // Four columns at x 10, 70, 130 and 190, and three rows at y 10, 100 and 190; light 5, for
        // example, is at (70, 100).
        const double x = 10 + (i % 4) * 60, y = 10 + (i / 4) * 90;
        lights.push_back(scene->addNew<ColorRect>({x, y}, Color{1, 0, 0, 1}, Size{4, 4}));
    }
    SceneRenderer renderer(scene);
    ASSERT_TRUE(renderer.render());
    for (auto& light : lights) light->setColor(Color{0, 1, 0, 1});
    ASSERT_TRUE(renderer.render());
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(renderer.lastDamage(), &extents);
    // The lights span 10..194 points, a box of about 368 × 368 pixels in an image of 400 × 400.
    // The damage must stay below the full size, or the repaint would be a complete one and the
    // comparison would not test the box.
    EXPECT_LT(extents.width * extents.height, renderer.image().width() * renderer.image().height());
    EXPECT_EQ(compareImages(renderer.image(), renderFresh(scene)).maxChannelDifference, 0);
}

}  // namespace
}  // namespace tonvaro::sg
