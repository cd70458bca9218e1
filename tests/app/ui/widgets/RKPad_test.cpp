/*
 * Checks a drum pad's touch reports, its palette colours and how its face, label and outline are
 * drawn. Touches reach the handlers as positions from 0 to 1 across the pad, while look and pad
 * mode decide colours and fading. Only what needs the panel is given one, through setMainlayer().
 */
#include "app/ui/widgets/RKPad.h"

#include <gtest/gtest.h>

#include "panel/controls/PadColors.h"
#include "tests/app/ui/widgets/AppWidgetFixture.h"

namespace tonvaro {
namespace {

using test::AppWidgetTest;
using test::touchAt;

using PadTest = AppWidgetTest;

TEST_F(PadTest, TouchesReportTheNormalisedPointAndASlideOffOnce) {
    auto pad = app::adopt(std::make_shared<RKPad>());
    pad->setMainlayer(panel);
    std::vector<sg::Point> downs;
    int ups = 0;
    pad->handlerDown = [&](RKPad&, double x, double y) { downs.push_back({x, y}); };
    pad->handlerUp = [&](RKPad&) { ++ups; };
    const uint64_t f = finger();
    ASSERT_TRUE(pad->touchBegan(touchAt(f, {0, 0})));
    EXPECT_NEAR(downs.back().x, 0.5, 1e-9);
    EXPECT_NEAR(downs.back().y, 0.5, 1e-9);
    EXPECT_TRUE(pad->pressed());
    EXPECT_FALSE(pad->touchMoved(touchAt(f, {200, 0})));
    pad->touchEnded(touchAt(f, {200, 0}));
    // Sliding off and then lifting must yield one release between them, or a note would be ended
    // twice.
    EXPECT_EQ(ups, 1);
    const uint64_t g = finger();
    // The centre is 0.5 and x = 42 gives 1, so the pad is 84 points wide.
    ASSERT_TRUE(pad->touchBegan(touchAt(g, {42, 0})));
    EXPECT_NEAR(downs.back().x, 1, 1e-9) << "the right edge";
    pad->releaseTouch();
}

TEST_F(PadTest, ColoursComeFromThePaletteOfTheLook) {
    auto pad = app::adopt(std::make_shared<RKPad>());
    pad->setMainlayer(panel);
    pad->setPadColor(3);
    EXPECT_EQ(pad->color(), partColors()[3]);
    // Index 0 does not replace a colour already chosen; the pad stays at 3.
    pad->setPadColor(0);
    EXPECT_EQ(pad->padColor(), 3);
    pad->setStyle(1);
    EXPECT_EQ(pad->color(), padColorsWhite()[3]) << "the same index from the other palette";
    EXPECT_EQ(pad->whitepad1().color(), padColorsWhite()[3]);
}

TEST_F(PadTest, ATabletPadSeenFromTheSideLeansItsFace) {
    auto pad = app::adopt(std::make_shared<RKPad>());
    pad->setPosition({433, 0});
    EXPECT_NEAR(pad->facePos().x, 1.2, 1e-9);
    pad->setPressed(true);
    // Pressing brings the face closer to its base: the lean drops from 1.2 to 0.9.
    EXPECT_NEAR(pad->face().position().x, 0.9, 1e-9);
    std::string wide = "Cmaj7(#11,13)/G";
    pad->setKeyLabel(&wide);
    // The limit applies to the width after scaling, as a long chord name is squeezed to fit.
    EXPECT_LE(pad->keylabel().contentSize().width * pad->keylabel().xScale(), 60.5);
    pad->setTag(4);
    EXPECT_FALSE(pad->keylabel().isHidden());
}

TEST_F(PadTest, UnlitOutlineFadesInNotePlayingModesOnly) {
    for (int mode : {1, 0}) {
        panel->mode = mode;
        auto pad = app::adopt(std::make_shared<RKPad>());
        pad->setMainlayer(panel);
        // The outline has to be lit first, as the fade belongs to the change from on to off.
        pad->setPadON(true);
        pad->setPadON(false);
        EXPECT_EQ(pad->outline().hasActions(), mode == 1) << "mode " << mode;
    }
}

}  // namespace
}  // namespace tonvaro
