#include <gtest/gtest.h>

#include <memory>

#include "app/ui/widgets/RKKnob.h"
#include "engine/core/QBParameters.h"
#include "panel/ParameterText.h"
#include "tests/app/ui/panel/PagesOnAppFixture.h"

// The edit page's knobs and the screen's parameter line on the app's panel:
// what a turned knob shows, and knobs following the engine and the part.
namespace tonvaro::test {
namespace {

constexpr int32_t kCutoff = 12, kPan = 6;

using PanelPagesParameters = PagesOnAppTest;

TEST_F(PanelPagesParameters, ATurnedKnobNamesItsParameterAndValueUnlessALearnIsArmed) {
    engine().curPart = 2;
    const QBParam pan = partParamAddress(2, kPan);
    const sg::Point at = knobFor(kPan)->convertToScene({0, 0});
    fingerDown(1, at);
    const sg::Point anchor{at.x, at.y + 2}, up{at.x, at.y + 22};
    fingerMoved(1, at, anchor);  // the first move anchors the drag
    fingerMoved(1, anchor, up);
    fingerUp(1, up);
    renderBlock();
    const float value = engine().getParameter(pan);
    ASSERT_GT(value, 0) << "turned right";
    EXPECT_EQ(message(), parameterText(*partParameterByNumber(kPan), value));
    EXPECT_NE(message().find(": R "), std::string::npos) << message();

    pages().setMidiLearnControl(std::dynamic_pointer_cast<AppControl>(knobFor(kCutoff)->shared_from_this()));
    const std::string learning = message();
    pages().showParameter(pan);
    EXPECT_EQ(message(), learning) << "the learn's line stays";
    pages().showParameter(1024);
    EXPECT_EQ(message(), learning) << "pattern parameters have no line";
}

TEST_F(PanelPagesParameters, KnobsFollowTheCurrentPartsValuesOnly) {
    engine().curPart = 0;
    for (const int part : {0, 5}) {
        engine().unsafeSetParameter(partParamAddress(part, kCutoff), part == 0 ? 0.25f : 0.75f, 0);
        engine().refreshUIParameter.write(int32_t(partParamAddress(part, kCutoff)));
    }
    frames(1);
    EXPECT_FLOAT_EQ(knobFor(kCutoff)->plainValue(), 0.25f) << "part 5's change leaves the knob";

    engine().curPart = 5;
    pages().readControls();
    EXPECT_FLOAT_EQ(knobFor(kCutoff)->plainValue(), 0.75f);
}

}  // namespace
}  // namespace tonvaro::test
