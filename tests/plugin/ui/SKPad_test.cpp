#include "plugin/ui/SKPad.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ButtonTestPanel.h"
#include "panel/controls/PadColors.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVSprite.h"
#include "plugin/ui/TAVTouch.h"

namespace tonvaro {
namespace {

using sg::Point;

TAVTouch touchAt(uint64_t finger, Point p) { return TAVTouch(sg::Touch(finger, sg::TouchPhase::Moved, p, p, 0)); }

// Pads whose frames all measure 80 × 80 points, on a recording panel.
class SKPadTest : public ::testing::Test {
protected:
    test::WidgetSheet sheet{{"drumpad0.png", "aupad.png", "drumpad2.png", "drumpad3.png", "smallled0.png",
                             "smallled.png", "bigled0.png", "bigled.png", "whitepad0.png", "whitepad1.png",
                             "whitepad2.png", "n2.png", "n7.png"},
                            80,
                            80};
    std::shared_ptr<test::ButtonTestPanel> panel = std::make_shared<test::ButtonTestPanel>();
    std::vector<std::string> events;
    std::vector<Point> downAt;

    std::shared_ptr<SKPad> pad(bool withPanel = true) {
        auto p = std::make_shared<SKPad>();
        if (withPanel) p->setMainlayer(panel);
        p->handlerDown = [this](SKPad&, double x, double y) {
            events.push_back("down");
            downAt.push_back({x, y});
        };
        p->handlerUp = [this](SKPad&) { events.push_back("up"); };
        return p;
    }
};

TEST_F(SKPadTest, FaceLeansWithThePadsDistanceFromThePanelMiddleAndSinksWhenPressed) {
    auto p = pad();
    p->setPosition({333, 100});
    EXPECT_EQ(p->face().position(), (Point{0, 4}));
    p->setPosition({433, 100});
    EXPECT_NEAR(p->face().position().x, 0.6, 1e-12);
    EXPECT_EQ(p->face().contentSize(), (sg::Size{70.5, 70.5}));

    p->setPressed(true);
    for (TAVSprite* moving : {&p->face(), &p->glow(), &p->dn()}) {
        EXPECT_NEAR(moving->position().x, 0.45, 1e-12);
        EXPECT_DOUBLE_EQ(moving->position().y, 3);
    }
    // In the dark look the texts ride on the face.
    EXPECT_EQ(p->keylabel().position(), p->face().position());
    EXPECT_NEAR(p->label().position().x, 0.45 - 35.25 + 7, 1e-12);
    EXPECT_NEAR(p->label().position().y, 3 - 0.41 * 70.5, 1e-12);
    p->setPressed(false);
    EXPECT_EQ(p->face().position(), p->facePos());

    p->setStyle(1);
    EXPECT_DOUBLE_EQ(p->facePos().y, 3);
    EXPECT_EQ(p->label().position(), (Point{-32, -30}));
    EXPECT_EQ(p->keylabel().position(), (Point{0, 2}));
}

TEST_F(SKPadTest, ReportsPressAcrossThePadAndReleasesOnce) {
    auto p = pad();
    const sg::Rect box = p->pad().boundingBox();
    const Point quarter{box.origin.x + 0.25 * box.size.width, box.origin.y + 0.75 * box.size.height};
    ASSERT_TRUE(p->touchBegan(touchAt(1, quarter)));
    EXPECT_TRUE(p->pressed());
    ASSERT_EQ(downAt.size(), 1u);
    EXPECT_NEAR(downAt[0].x, 0.25, 1e-9);
    EXPECT_NEAR(downAt[0].y, 0.75, 1e-9);

    EXPECT_FALSE(p->touchBegan(touchAt(2, {0, 0})));  // a second finger
    EXPECT_FALSE(p->touchMoved(touchAt(2, {0, 0})));
    EXPECT_TRUE(p->touchMoved(touchAt(1, {0, 0})));

    // Sliding off lets the finger go: one release, and that finger no longer counts.
    EXPECT_FALSE(p->touchMoved(touchAt(1, {box.maxX() + 1, 0})));
    EXPECT_FALSE(p->pressed());
    EXPECT_FALSE(p->touchMoved(touchAt(1, {0, 0})));
    p->touchEnded(touchAt(1, {0, 0}));
    p->releaseTouch();
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));

    EXPECT_FALSE(p->touchBegan(touchAt(3, {box.maxX() + 1, 0})));
    ASSERT_TRUE(p->touchBegan(touchAt(3, {0, 0})));
    p->touchEnded(touchAt(3, {0, 0}));
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "down", "up"}));
}

TEST_F(SKPadTest, WhitePadsTakeTouchesOverTheHiddenRubberPad) {
    auto p = pad();
    p->setStyle(1);
    EXPECT_TRUE(p->touchBegan(touchAt(1, {0, 0})));
}

TEST_F(SKPadTest, ColourComesFromThePaletteOfTheLook) {
    EXPECT_NEAR(padColorsWhite()[1].r, 0.1667, 1e-4);
    EXPECT_NEAR(padColorsWhite()[1].g, 0.5261, 1e-4);
    EXPECT_DOUBLE_EQ(padColorsWhite()[1].b, 1);
    EXPECT_EQ(padColorsWhite()[5], partColors()[5]);

    auto p = pad();
    EXPECT_EQ(p->padColor(), 1);
    p->setPadColor(3);
    EXPECT_EQ(p->color(), partColors()[3]);
    for (int ignored : {0, 10, -1}) {
        p->setPadColor(ignored);
        EXPECT_EQ(p->padColor(), 3) << ignored;
        EXPECT_EQ(p->color(), partColors()[3]);
    }
    p->setStyle(1);
    EXPECT_EQ(p->padColor(), 3);
    EXPECT_EQ(p->color(), padColorsWhite()[3]);
    EXPECT_EQ(p->whitepad1().color(), padColorsWhite()[3]);
    p->setStyle(0);
    EXPECT_EQ(p->color(), partColors()[3]);
}

TEST_F(SKPadTest, DarkLookLightsRimGlowAndFaceOnlyWithAPanel) {
    auto loose = pad(false);
    loose->setPadON(true);
    EXPECT_TRUE(loose->padON());
    EXPECT_FALSE(loose->glow().visible());

    auto p = pad();
    p->setPadColor(4);
    p->setPadON(true);
    EXPECT_EQ(p->dn().color(), partColors()[4]);
    EXPECT_TRUE(p->glow().visible());
    EXPECT_EQ(p->face().color(), sg::Color::white());
    p->setPadON(false);
    EXPECT_EQ(p->dn().color(), partColors()[0]);
    EXPECT_FALSE(p->glow().visible());
    EXPECT_NEAR(p->face().color().r, 0.8627, 1e-12);
}

TEST_F(SKPadTest, WhiteLookFadesOutInNotePlayingModesAndKeepsItsColourWhenLitAgain) {
    struct Case {
        int padMode;
        bool fades;
        double baseGrey;
    };
    const Case cases[] = {{1, true, 0.5098}, {8, true, 0.5098}, {0, false, 0.392}, {7, false, 0.5098}};
    for (const Case& c : cases) {
        panel->mode = c.padMode;
        auto p = pad();
        p->setStyle(1);
        p->setPadColor(2);
        p->setPadON(true);
        EXPECT_DOUBLE_EQ(p->whitepad1().opacity(), 1);
        EXPECT_DOUBLE_EQ(p->whitepad2().opacity(), 1);
        p->setPadON(false);
        EXPECT_NEAR(p->whitepad0().color().r, c.baseGrey, 1e-12) << c.padMode;
        EXPECT_EQ(p->whitepad1().hasActions(), c.fades) << c.padMode;
        if (!c.fades) {
            EXPECT_DOUBLE_EQ(p->whitepad1().opacity(), 0.2);
            EXPECT_DOUBLE_EQ(p->whitepad2().opacity(), 0);
        }
        p->setPadON(true);
        EXPECT_FALSE(p->whitepad1().hasActions());
        EXPECT_DOUBLE_EQ(p->whitepad1().opacity(), 1);
        EXPECT_EQ(p->whitepad1().color(), padColorsWhite()[2]) << c.padMode;
    }
}

TEST_F(SKPadTest, LedsAndNumbers) {
    auto p = pad();
    p->setBigON(true);
    EXPECT_TRUE(p->bigled().visible());
    EXPECT_TRUE(p->bigled().hasActions());
    p->setBigON(false);
    EXPECT_FALSE(p->bigled().visible());
    EXPECT_FALSE(p->bigled().hasActions());
    p->setSmallON(true);
    EXPECT_TRUE(p->smallled().visible());

    // Tags count from 0, the numbers shown from 1.
    p->setTag(0);
    EXPECT_EQ(p->numberText().text(), "1");
    p->setTag(15);
    EXPECT_EQ(p->numberText().text(), "16");
    EXPECT_TRUE(p->number().visible());
    p->setFontStyle(3);
    EXPECT_FALSE(p->number().visible());
    EXPECT_TRUE(p->numberText().visible());
    EXPECT_EQ(p->label().fontName(), "TitilliumWeb-Regular");
    p->setFontStyle(9);  // unknown: fonts stay
    EXPECT_EQ(p->fontStyle(), 3);
    EXPECT_EQ(p->label().fontName(), "TitilliumWeb-Regular");
}

TEST_F(SKPadTest, KeyLabelIsSqueezedToFiftyEightPoints) {
    auto p = pad();
    p->setKeyLabel("C#4");
    EXPECT_TRUE(p->keylabel().visible());
    EXPECT_DOUBLE_EQ(p->keylabel().xScale(), 1);
    p->setKeyLabel("A RATHER LONG KEY NAME HERE");
    const double width = p->keylabel().contentSize().width;
    ASSERT_GT(width, 58);
    EXPECT_NEAR(p->keylabel().xScale() * width, 58, 1e-9);
    p->setKeyLabel(std::nullopt);
    EXPECT_FALSE(p->keylabel().visible());
}

}  // namespace
}  // namespace tonvaro
