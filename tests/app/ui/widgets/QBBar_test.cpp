#include "app/ui/widgets/QBBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "platform/sg/Scene.h"
#include "platform/sg/SceneRenderer.h"
#include "tests/app/ui/widgets/AppWidgetFixture.h"

namespace tonvaro {
namespace {

using test::EngineWidgetTest;

class BarTest : public EngineWidgetTest {
protected:
    BarTest() {
        bar->setMainlayer(panel);
        bar->setModel(1);
    }
    std::shared_ptr<QBBar> bar = app::adopt(std::make_shared<QBBar>(WidgetDevice{}, clock));
};

struct Box {
    int minX = INT_MAX, minY = INT_MAX, maxX = -1, maxY = -1;
    void add(int x, int y) {
        minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
    }
};

TEST_F(BarTest, TheDigitsShadowFallsEightPointsRightAndDownForLightTwoMinusTwo) {
    auto scene = std::make_shared<sg::Scene>(sg::Size{200, 100});
    scene->setBackgroundColor(sg::Color::black());
    bar->setPosition({50.5, 50});
    scene->addChild(bar);
    // Only the digit and its shadow: the digit a plain white square.
    for (const auto& child : bar->layer1().children())
        if (child.get() != &bar->digit() && !dynamic_cast<CastShadow*>(child.get())) child->setHidden(true);
    app::showFrame(bar->digit(), "square.png");
    bar->setLightVector({2, -2});

    sg::SceneRenderer renderer(scene);
    renderer.render();
    const sg::Image& image = renderer.image();
    Box digit, shadow;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int v = image.pixel(x, y).r;
            if (v > 200) digit.add(x, y);
            if (v > 10 && v < 60) shadow.add(x, y);
        }
    ASSERT_GE(digit.maxX, 0);
    ASSERT_GE(shadow.maxX, 0);
    EXPECT_EQ(shadow.maxX - digit.maxX, 8) << "right";
    EXPECT_EQ(shadow.maxY - digit.maxY, 8) << "down (image rows grow downward)";
    // The shadow is the digit at a tenth of its strength.
    EXPECT_NEAR(image.pixel(shadow.maxX, shadow.maxY).r, 255 * 0.1, 3);
}

TEST_F(BarTest, PlusAndMinusWrapTheBarsAndHoldTheOctave) {
    panel->mode = 2;  // SEQ: bars
    engine->safeSetParameter(1033, 4);
    engine->curPage = 3;
    bar->tapLeftRightButton(1);
    EXPECT_EQ(engine->curPage, 0);
    EXPECT_TRUE(panel->called("showMessage Bar: 1"));
    bar->tapLeftRightButton(-1);
    EXPECT_EQ(engine->curPage, 3);

    panel->mode = 3;  // KEYS: the octave
    engine->globals.SOctave = 3;
    bar->tapLeftRightButton(1);
    EXPECT_EQ(engine->globals.SOctave, 3);
    EXPECT_TRUE(panel->called("showMessage Octave: 6"));
    engine->globals.SOctave = -3;
    bar->tapLeftRightButton(-1);
    EXPECT_EQ(engine->globals.SOctave, -4);
    EXPECT_FALSE(bar->minus().isHidden()) << "the sign of the lowest octave";

    panel->mode = 0;  // MUTE: nothing, unless the step editor is open
    bar->tapPageButton(2);
    EXPECT_EQ(engine->curPage, 3);
    panel->stepEditorOpen = true;
    bar->tapPageButton(2);
    EXPECT_EQ(engine->curPage, 2);
}

TEST_F(BarTest, ModelZeroBlinksTheOctaveButtonBeyondTheMiddleOctaves) {
    bar->setModel(0);
    panel->mode = 3;
    struct Case {
        int octave, button, mode;
    };
    for (const Case& c : {Case{2, 3, 1}, Case{3, 3, 2}, Case{-3, 0, 1}, Case{0, 2, 0}}) {
        engine->globals.SOctave = c.octave;
        bar->displayCursors();
        EXPECT_EQ(bar->pageButton(c.button).blinkMode(), c.mode) << "octave " << c.octave;
    }
}

TEST_F(BarTest, HoldingMinusThenPlusTogglesFollowCursorWithoutMovingTheBar) {
    panel->mode = 2;
    engine->safeSetParameter(1033, 4);
    engine->curPage = 1;
    bar->displayCursors();  // bars shown
    bar->leftButton().setPressed(true);
    bar->rightButton().handler(bar->rightButton());
    EXPECT_EQ(engine->curPage, 1);
    EXPECT_TRUE(panel->called("showMessage Follow Cursor ON"));
    EXPECT_EQ(engine->getParameter(2073), 1);
}

// The shadows are drawn again when the digit they are cast by changes, and
// a frame that changes nothing on the display draws nothing.
TEST_F(BarTest, ShadowsFollowTheDigitAndAnUnchangedFrameDrawsNothing) {
    auto scene = std::make_shared<sg::Scene>(sg::Size{200, 100});
    scene->setBackgroundColor(sg::Color::black());
    bar->setPosition({100, 50});
    scene->addChild(bar);
    panel->mode = 2;  // SEQ: the digit shows the selected bar
    engine->safeSetParameter(1033, 4);
    engine->curPage = 0;
    bar->displayCursors();
    sg::SceneRenderer shown(scene);
    shown.render();

    bar->displayCursors();
    EXPECT_FALSE(shown.render()) << "nothing changed, nothing drawn";

    engine->curPage = 2;
    bar->displayCursors();
    ASSERT_TRUE(shown.render());
    sg::SceneRenderer fresh(scene);
    fresh.render();
    const sg::Image& a = shown.image();
    const sg::Image& b = fresh.image();
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) differing += !(a.pixel(x, y) == b.pixel(x, y));
    EXPECT_EQ(differing, 0) << "the digit's shadow is drawn for the new digit";
}

}  // namespace
}  // namespace tonvaro
