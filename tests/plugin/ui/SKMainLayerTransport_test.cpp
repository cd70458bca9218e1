#include <gtest/gtest.h>

#include "tests/plugin/ui/PanelOnUnitFixture.h"

namespace tonvaro::test {
namespace {

class SKMainLayerTransport : public PanelOnUnitTest {};

TEST_F(SKMainLayerTransport, PlayStartsOnTheNextRenderAndStopEndsIt) {
    panel->transportButton(1);
    renderOnce();
    EXPECT_EQ(engine().playMode, 1);
    panel->transportButton(0);
    renderOnce();
    EXPECT_EQ(engine().playMode, 0);
}

TEST_F(SKMainLayerTransport, PostedPatternsOpenOnlyInTheirRanges) {
    const int32_t queued = engine().goToPattern;
    panel->openPattern2(4097);  // a factory code
    panel->openPattern2(300);
    EXPECT_EQ(engine().goToPattern, queued);
    panel->openPattern2(5);
    EXPECT_EQ(engine().goToPattern, 5);
    renderOnce();
    EXPECT_EQ(engine().patternNumber, 5);
}

}  // namespace
}  // namespace tonvaro::test
