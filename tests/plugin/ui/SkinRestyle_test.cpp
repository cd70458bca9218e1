#include "plugin/ui/SkinRestyle.h"

#include <gtest/gtest.h>

#include <memory>

#include "SheetFixture.h"
#include "engine/core/global_settings.h"
#include "plugin/ui/SKBar.h"
#include "plugin/ui/SKButton.h"
#include "plugin/ui/SKChannel.h"
#include "plugin/ui/SKKnob.h"
#include "plugin/ui/SKPad.h"
#include "panel/controls/SkinColors.h"
#include "plugin/ui/TAVLabel.h"

namespace tonvaro {
namespace {

// A small panel on the generated sheet: a control layer with one button, a
// first page with a button, an envelope knob, a tuning knob and three
// captions, two pads, two strips, LIMITER, the send-effect knob and the bar
// selector; plus a button elsewhere that no skin reaches.
class SkinRestyleTest : public test::GeneratedSheetTest {
protected:
    void SetUp() override {
        GeneratedSheetTest::SetUp();
        controlLayer->addChild(panelButton);
        page0->addChild(pageButton);
        envelopeKnob->parameter = 8;
        tuningKnob->parameter = 11;
        page0->addChild(envelopeKnob);
        page0->addChild(tuningKnob);
        for (auto& [label, name] : {std::pair{tpad, "tpad"}, {sect, "sect"}, {other, "other"}}) {
            label->setName(name);
            label->setFontName("Other");
            label->setFontSize(20);
            page0->addChild(label);
        }
        targets = {controlLayer.get(), page0.get(),   {pad0.get(), pad1.get()}, {strip0.get(), strip1.get()},
                   limiter.get(),      sendFx.get(), bar.get()};
    }

    std::shared_ptr<sg::Node> controlLayer = std::make_shared<sg::Node>();
    std::shared_ptr<sg::Node> page0 = std::make_shared<sg::Node>();
    std::shared_ptr<SKButton> panelButton = std::make_shared<SKButton>();
    std::shared_ptr<SKButton> pageButton = std::make_shared<SKButton>();
    std::shared_ptr<SKButton> elsewhere = std::make_shared<SKButton>();
    std::shared_ptr<SKKnob> envelopeKnob = std::make_shared<SKKnob>();
    std::shared_ptr<SKKnob> tuningKnob = std::make_shared<SKKnob>();
    std::shared_ptr<TAVLabel> tpad = std::make_shared<TAVLabel>();
    std::shared_ptr<TAVLabel> sect = std::make_shared<TAVLabel>();
    std::shared_ptr<TAVLabel> other = std::make_shared<TAVLabel>();
    std::shared_ptr<SKPad> pad0 = std::make_shared<SKPad>();
    std::shared_ptr<SKPad> pad1 = std::make_shared<SKPad>();
    std::shared_ptr<SKChannel> strip0 = std::make_shared<SKChannel>(false);
    std::shared_ptr<SKChannel> strip1 = std::make_shared<SKChannel>(true);
    std::shared_ptr<SKButton> limiter = std::make_shared<SKButton>();
    std::shared_ptr<SKKnob> sendFx = std::make_shared<SKKnob>();
    std::shared_ptr<SKBar> bar = std::make_shared<SKBar>();
    SkinTargets targets;
    global_settings settings;
};

TEST_F(SkinRestyleTest, StylesReachTheirWidgetsOnly) {
    // Knobs are built in knob style 1, buttons and pads in style 0.
    settings.SSkinButtons = 1;
    settings.SSkinKnobs = 0;
    settings.SSkinPads = 1;
    restyleButtons(targets, settings);
    for (SKButton* b : {panelButton.get(), pageButton.get(), limiter.get(), &strip0->mute(), &strip1->solo(),
                        strip1->bus(), &bar->leftButton()})
        EXPECT_EQ(b->skin(), 1);
    EXPECT_EQ(elsewhere->skin(), 0);
    EXPECT_EQ(envelopeKnob->skin(), 1);

    restyleKnobs(targets, settings);
    for (SKKnob* k : {envelopeKnob.get(), tuningKnob.get(), sendFx.get(), &strip0->pan(), &strip1->send()})
        EXPECT_EQ(k->skin(), 0);
    EXPECT_EQ(panelButton->skin(), 1);

    restylePads(targets, settings);
    EXPECT_EQ(pad0->style(), 1);
    EXPECT_EQ(pad1->style(), 1);
}

TEST_F(SkinRestyleTest, FontStyleReachesControlsAndNamedCaptions) {
    settings.SSkinFont = 2;
    restyleFonts(targets, settings);
    for (SKControl* c : {static_cast<SKControl*>(panelButton.get()), static_cast<SKControl*>(pageButton.get()),
                         static_cast<SKControl*>(envelopeKnob.get()), static_cast<SKControl*>(limiter.get()),
                         static_cast<SKControl*>(&strip1->mute())})
        EXPECT_EQ(c->fontStyle(), 2);
    EXPECT_EQ(pad1->fontStyle(), 2);
    EXPECT_EQ(bar->fontStyle(), 2);
    EXPECT_EQ(strip0->fontStyle(), 2);

    EXPECT_EQ(tpad->fontName(), "HelveticaNeue-Medium");
    EXPECT_EQ(tpad->fontSize(), 8);
    EXPECT_NEAR(tpad->anchorPoint().y, 0.35, 1e-6);
    EXPECT_EQ(tpad->anchorPoint().x, 0.5);
    EXPECT_EQ(sect->fontName(), "HelveticaNeue");
    EXPECT_EQ(other->fontName(), "Other");
    EXPECT_EQ(other->fontSize(), 20);
}

TEST_F(SkinRestyleTest, AccentColourGoesToEnvelopeFilterAndSendKnobs) {
    settings.SSkinScreenHue = 240;
    const sg::Color before = tuningKnob->selfcolor();
    recolorKnobs(targets, settings);
    const sg::Color accent = knobAccentColor(240);
    EXPECT_EQ(envelopeKnob->selfcolor(), accent);
    EXPECT_EQ(sendFx->selfcolor(), accent);
    EXPECT_EQ(strip1->send().selfcolor(), accent);
    EXPECT_EQ(tuningKnob->selfcolor(), before);
    EXPECT_NE(strip1->pan().selfcolor(), accent);
}

TEST_F(SkinRestyleTest, SectionCaptionsTakeThePanelTextColourAboveTheImages) {
    PanelColors colors = panelColors(settings);  // a black panel: white text
    recolorCaptions(targets, colors);
    EXPECT_EQ(sect->color(), sg::Color::white());
    EXPECT_EQ(sect->zPosition(), 20);
    EXPECT_EQ(bar->bodyColor(), colors.barBody);

    settings.SSkinB = 100;
    colors = panelColors(settings);
    recolorCaptions(targets, colors);
    EXPECT_EQ(sect->color(), sg::Color::black());
    EXPECT_EQ(tpad->zPosition(), 0);
}

}  // namespace
}  // namespace tonvaro
