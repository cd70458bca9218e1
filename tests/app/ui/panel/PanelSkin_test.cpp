/*
 * Switches skin presets through the pages and edits single skin values through the screen, then
 * inspects the nodes that the panel draws. The engine's global settings lie in between: presets
 * and edits write them, and the panel's look is compared with them. Some checks run a frame first
 * so that the panel can catch up, while others read the result straight after the call. Preset 29
 * is the custom skin, whose edits have to survive a visit to a built-in one.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/engine/AppEngine.h"
#include "app/ui/panel/MainLayer.h"
#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/AppDrawing.h"
#include "app/ui/widgets/QBBar.h"
#include "app/ui/widgets/QBChannel.h"
#include "app/ui/widgets/QBTouchPad.h"
#include "platform/sg/GradientRect.h"
#include "platform/sg/SceneRenderer.h"
#include "tests/app/ui/panel/PanelPagesFixture.h"
#include "tests/support/PictureProbe.h"

// Skin presets on the app's panel: the body, its captions and title, and
// the custom skin kept across preset changes; the screen's skin edits.
namespace tonvaro {
namespace {

class PanelSkinTest : public test::PanelPagesTest {
protected:
    void writePicture(const std::string& name) {
        sg::SceneRenderer renderer(scene);
        renderer.render();
        EXPECT_TRUE(renderer.image().writePng(test::pictureFolder() / name));
    }
    // Whether a sprite shows that frame of the app's sheets.
    static bool shows(const sg::Sprite* sprite, std::string_view frame) {
        // Frames of one sheet share a texture, so the pixel rectangle has to match as well. An
        // unknown frame name, a null sprite or a sprite without a frame all give false.
        const auto wanted = app::sheets().frame(frame);
        const auto& shown = sprite ? sprite->spriteFrame() : std::nullopt;
        return wanted && shown && shown->texture == wanted->texture && shown->pixelRect == wanted->pixelRect;
    }
    // Null when there is no such child or when it is not a sprite, so callers check the result
    // before they use it.
    sg::Sprite* body(std::string_view name) { return dynamic_cast<sg::Sprite*>(panel().childNamed(name)); }
};

TEST_F(PanelSkinTest, CaptionsAndTitleFollowTheBodysBrightness) {
    struct Case {
        int preset;
        sg::Color text;
        const char* title;
        bool plainBody;
    };
    // Preset 3 has a plain body with white captions, 28 a plain body with black ones and the black
    // title, and 7 a pictured body, which tests the other way of drawing.
    for (const Case c : {Case{3, sg::Color::white(), "vqtitle.png", true},
                         Case{28, sg::Color::black(), "vqtitle-black.png", true},
                         Case{7, sg::Color::white(), "vqtitle.png", false}}) {
        pages().changeSkinPresetTo(c.preset);
        frames(1);
        SCOPED_TRACE(c.preset);
        EXPECT_EQ(engine().globals.SSkinPreset, c.preset);
        EXPECT_EQ(button("COPY").aboveLabel().color(), c.text);
        EXPECT_EQ(button("UNDO").aboveLabel().color(), c.text);
        // The labels are counted because the loop would pass without checking anything if no child
        // were named "sect".
        int sections = 0;
        for (const auto& child : panel().pageLayer(0)->children()) {
            if (child->name() != "sect") continue;
            ++sections;
            EXPECT_EQ(dynamic_cast<sg::Label&>(*child).color(), c.text);
        }
        EXPECT_GT(sections, 0);
        EXPECT_TRUE(shows(body("vqtitle"), c.title));
        // Texture 0 draws the body as plain blocks in place of pictures.
        sg::Sprite* top = body("toppanel");
        ASSERT_NE(top, nullptr);
        // The two forms exclude each other: a plain body has one child and no frame, a pictured
        // one has a frame and no child.
        EXPECT_EQ(top->children().size(), c.plainBody ? 1u : 0u);
        EXPECT_EQ(top->spriteFrame().has_value(), !c.plainBody);
        // The master section's backing is shaded as the strips' are.
        const auto& strip = pages().channel(0)->background();
        const auto* master = dynamic_cast<const sg::GradientRect*>(pages().masterSection());
        ASSERT_NE(master, nullptr);
        EXPECT_EQ(master->startColor(), strip.startColor());
        EXPECT_EQ(master->endColor(), strip.endColor());
        writePicture("panel-tablet-skin" + std::to_string(c.preset) + ".png");
    }
}

TEST_F(PanelSkinTest, TheScreenGlowFollowsTheGlowSetting) {
    struct Case {
        int preset;  // glow 1 in "Default", 0 in "Wet Asphalt"
        bool gloss, sheen;
    };
    // Exactly one of the two glow nodes is visible in each case, so a preset change has to show
    // one and hide the other.
    for (const Case c : {Case{0, true, false}, Case{2, false, true}}) {
        pages().changeSkinPresetTo(c.preset);
        frames(1);
        SCOPED_TRACE(c.preset);
        const sg::Node* gloss = scene->descendantNamed("screenGlow");
        const sg::Node* sheen = scene->descendantNamed("screenGlow2");
        ASSERT_TRUE(gloss && sheen);
        EXPECT_EQ(!gloss->isHidden(), c.gloss);
        EXPECT_EQ(!sheen->isHidden(), c.sheen);
    }
    // Preset 2 has just left the glow at 0. The engine's field is written directly, without a call
    // to the pages, so the panel has to notice the change by itself within one frame.
    engine().globals.SSkinGlow = 1;  // as the settings page sets it
    frames(1);
    EXPECT_FALSE(scene->descendantNamed("screenGlow")->isHidden());
    EXPECT_TRUE(scene->descendantNamed("screenGlow2")->isHidden());
}

// The hue shows the path: 321 is set in the custom skin, preset 5 brings 205, the edit there makes
// it 10, and the return to 29 has to bring back 321 and neither of the others.
TEST_F(PanelSkinTest, LeavingTheCustomSkinKeepsItsEditsForTheReturn) {
    pages().changeSkinPresetTo(29);
    pages().screen()->changeParameter(2076, 321);  // body hue
    pages().screen()->changeParameter(2079, 3);    // wooden
    pages().changeSkinPresetTo(5);
    EXPECT_EQ(engine().globals.SSkinH, 205);
    pages().screen()->changeParameter(2076, 10);   // an edit of a built-in preset...
    pages().changeSkinPresetTo(29);
    EXPECT_EQ(engine().globals.SSkinH, 321) << "...never reaches the custom skin";
    EXPECT_EQ(engine().globals.SSkinTexture, 3);
}

TEST_F(PanelSkinTest, TheScreensSkinEditsRestyleThePanel) {
    pages().changeSkinPresetTo(29);
    pages().screen()->changeParameter(2085, 0);  // touch pad: speaker
    EXPECT_EQ(pages().touchPad()->skin(), 0);
    pages().screen()->changeParameter(2085, 1);
    EXPECT_EQ(pages().touchPad()->skin(), 1);
    pages().screen()->changeParameter(2079, 0);  // plain body
    // The pointer is kept across the next texture change, because the same sprite is restyled in
    // place. Going from plain to metallic must remove the block as well as set the picture.
    sg::Sprite* top = body("toppanel");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->children().size(), 1u);
    pages().screen()->changeParameter(2079, 2);  // metallic
    EXPECT_TRUE(top->children().empty());
    EXPECT_TRUE(shows(top, "toppanel-2.png"));
    // The lower panel takes its picture from the frame named "midpanel", not from one named after
    // the node.
    EXPECT_TRUE(shows(body("botpanel"), "midpanel-2.png"));
}

}  // namespace
}  // namespace tonvaro
