#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/store/TAVFile.h"
#include "platform/sg/Sprite.h"
#include "plugin/ui/SKButton.h"
#include "plugin/ui/SKChannel.h"
#include "plugin/ui/SKKnob.h"
#include "plugin/ui/SKPad.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVNode.h"
#include "plugin/ui/TAVSprite.h"
#include "tests/plugin/ui/PanelWithHostFixture.h"

namespace tonvaro::test {
namespace {

void expectColor(const sg::Color& actual, std::array<double, 3> rgb, const char* what) {
    EXPECT_NEAR(actual.r, rgb[0], 0.002) << what;
    EXPECT_NEAR(actual.g, rgb[1], 0.002) << what;
    EXPECT_NEAR(actual.b, rgb[2], 0.002) << what;
}

// The panel's pieces a skin colours, found as they hang in the scene.
struct SkinnedPieces {
    std::vector<TAVSprite*> plates;  // top, middle and bottom panels
    std::vector<SKChannel*> strips;
    TAVSprite* masterSection = nullptr;
    std::vector<TAVLabel*> sectionCaptions;

    explicit SkinnedPieces(SKMainLayer& panel) {
        for (const auto& child : panel.children())
            if (auto* s = dynamic_cast<TAVSprite*>(child.get()); s && s->sprite().blendMode() == sg::BlendMode::Replace)
                plates.push_back(s);
        for (const auto& child : panel.pageLayer(1)->children())
            if (auto* strip = dynamic_cast<SKChannel*>(child.get())) strips.push_back(strip);
        for (const auto& b : panel.buttons())
            if (b->text() == "LIMITER") masterSection = dynamic_cast<TAVSprite*>(b->parent());
        for (const auto& child : panel.pageLayer(0)->children())
            if (auto* label = dynamic_cast<TAVLabel*>(child.get()); label && label->name() == "sect")
                sectionCaptions.push_back(label);
    }
    // A plain panel tints its grey rectangle, a textured one its picture.
    static sg::Color plateColor(TAVSprite& plate) {
        auto children = plate.children();
        if (children && !children->empty()) return dynamic_cast<TAVSprite&>(*children->front()).color();
        return plate.color();
    }
};

class PanelSkins : public PanelWithHostTest {};

TEST_F(PanelSkins, PresetFiveSetsTheSkinSettingsAndEveryPanelColourFollows) {
    panel->changeSkinPresetTo(0);
    panel->changeSkinPresetTo(5);

    // Row 5, "Laser Blue": hue 205, saturation 100, brightness 92, texture 4,
    // screen 195/60, buttons 0, knobs 1, pads 1, touch pad 1, font 3, gloss 1, bar 2.
    const global_settings& g = engine().globals;
    EXPECT_EQ(g.SSkinPreset, 5);
    const std::array<int32_t, 13> settings{g.SSkinH,       g.SSkinS,     g.SSkinB,    g.SSkinTexture, g.SSkinScreenHue,
                                           g.SSkinScreenSat, g.SSkinButtons, g.SSkinKnobs, g.SSkinPads, g.SSkinPad,
                                           g.SSkinFont,    g.SSkinGlow,  g.SSkinBarStyle};
    EXPECT_EQ(settings, (std::array<int32_t, 13>{205, 100, 92, 4, 195, 60, 0, 1, 1, 1, 3, 1, 2}));
    for (auto [address, value] : {std::pair{2089, 5}, {2076, 205}, {2079, 4}, {2088, 2}})
        EXPECT_EQ(engine().getParameter(QBParam(address)), float(value)) << address;

    // HSV(205°, 1, 0.92) for the panel; the texture darkens the mixer by 0.65
    // and the text stays white on it.
    SkinnedPieces pieces(*panel);
    ASSERT_EQ(pieces.plates.size(), 3u);
    for (TAVSprite* plate : pieces.plates) expectColor(SkinnedPieces::plateColor(*plate), {0, 0.5367, 0.92}, "plate");
    ASSERT_EQ(pieces.strips.size(), 16u);
    for (SKChannel* strip : pieces.strips) expectColor(strip->ng().color(), {0.0419, 0.2616, 0.4186}, "strip");
    ASSERT_NE(pieces.masterSection, nullptr);
    expectColor(pieces.masterSection->color(), {0.0419, 0.2616, 0.4186}, "master section");
    ASSERT_FALSE(pieces.sectionCaptions.empty());
    for (TAVLabel* caption : pieces.sectionCaptions) expectColor(caption->color(), {1, 1, 1}, "caption");
    int pageKnobs = 0;
    for (const auto& child : panel->pageLayer(0)->children()) {
        if (auto* knob = dynamic_cast<SKKnob*>(child.get())) {
            ++pageKnobs;
            EXPECT_EQ(knob->skin(), 1) << knob->text();
            EXPECT_EQ(knob->fontStyle(), 3) << knob->text();
        }
        if (auto* button = dynamic_cast<SKButton*>(child.get())) {
            EXPECT_EQ(button->fontStyle(), 3) << button->text();
        }
    }
    EXPECT_GT(pageKnobs, 0);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(panel->pad(i)->style(), 1) << i;
        EXPECT_EQ(panel->pad(i)->fontStyle(), 3) << i;
    }
}

TEST_F(PanelSkins, LightPanelsTakeBlackCaptionsAndPlainPanelsTintTheirRectangles) {
    panel->changeSkinPresetTo(28);  // "White Box": grey 100 %, no texture
    SkinnedPieces pieces(*panel);
    for (TAVSprite* plate : pieces.plates) expectColor(SkinnedPieces::plateColor(*plate), {1, 1, 1}, "plate");
    for (TAVLabel* caption : pieces.sectionCaptions) expectColor(caption->color(), {0, 0, 0}, "caption");
    for (SKChannel* strip : pieces.strips) expectColor(strip->ng().color(), {0.7, 0.7, 0.7}, "strip");
}

// A project that uses the custom skin opens in it again, though the shared
// options meanwhile hold another custom skin; edits made while the custom
// skin is on are part of it, also after a trip through another preset.
TEST_F(PanelSkins, ACustomSkinSurvivesSaveAndRestoreOfTheHostState) {
    SKScreen& screen = *panel->skScreen();
    screen.changeParameter(2089, 29);
    screen.changeParameter(2076, 77);  // hue
    screen.changeParameter(2079, 3);   // texture
    screen.changeParameter(2088, 0);   // bar style
    screen.changeParameter(2089, 5);
    screen.changeParameter(2089, 29);
    ASSERT_EQ(engine().globals.SSkinH, 77);
    const sg::Color plate = SkinnedPieces::plateColor(*SkinnedPieces(*panel).plates[1]);
    const plist::Dictionary state = unit().fullState();

    for (const char* key : {"SkinH", "SkinTex", "SkinBarStyle"}) TAVFile::globalOptions()[key] = 1;
    TonvaroAudioUnit& restored = makeUnit(true);
    TestHost& host = hostFor(restored);
    ASSERT_EQ(host.load(), 0);
    restored.setFullState(state);
    auto reopened = std::make_shared<SKMainLayer>();
    reopened->setScreenSize({512, 358});
    reopened->setMultiout(true);
    reopened->initializeWithAudioUnit(std::shared_ptr<TonvaroAudioUnit>(&restored, [](TonvaroAudioUnit*) {}),
                                      restored.qbdsp());

    const global_settings& g = restored.qbdsp()->globals;
    EXPECT_EQ(g.SSkinPreset, 29);
    EXPECT_EQ(g.SSkinH, 77);
    EXPECT_EQ(g.SSkinTexture, 3);
    EXPECT_EQ(g.SSkinBarStyle, 0);
    const sg::Color reopenedPlate = SkinnedPieces::plateColor(*SkinnedPieces(*reopened).plates[1]);
    expectColor(reopenedPlate, {plate.r, plate.g, plate.b}, "middle plate");
}

}  // namespace
}  // namespace tonvaro::test
