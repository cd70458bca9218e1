#include <gtest/gtest.h>

#include "plugin/ui/SKMainLayer.h"
#include "tests/plugin/unit/UnitFixture.h"

namespace tonvaro::test {
namespace {

class SKMainLayerLifeCycle : public UnitTest {};

TEST_F(SKMainLayerLifeCycle, ABuiltPanelKeepsItsUnitAndEngine) {
    auto unit = std::shared_ptr<TonvaroAudioUnit>(&makeUnit(), [](TonvaroAudioUnit*) {});
    auto panel = std::make_shared<SKMainLayer>();
    panel->setScreenSize({512, 358});
    panel->setMultiout(true);
    panel->initializeWithAudioUnit(unit, unit->qbdsp());
    panel->update();
    EXPECT_EQ(panel->qbdsp(), unit->qbdsp());
    EXPECT_EQ(panel->frameCount(), 1);
}

}  // namespace
}  // namespace tonvaro::test
