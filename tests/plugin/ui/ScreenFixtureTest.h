#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/QBDSP.h"
#include "platform/files/Resources.h"
#include "platform/ui/TAVAlert.h"
#include "plugin/ui/DeviceScale.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/ScreenPanel.h"
#include "plugin/ui/TAVCache.h"
#include "platform/files/ScratchDataRoot.h"
#include "tools/panelshot/ScreenFixture.h"

namespace tonvaro::test {

// The screen over a real engine in a fixture state, with the recording
// panel standing in for the front panel (its mode changes enter the
// screen's), at one pixel per point.
class ScreenFixtureTest : public ::testing::Test {
protected:
    files::ScratchDataRoot root;
    std::unique_ptr<ScreenFixture> fixture;

    void SetUp() override {
        files::setResourceFolderForTesting(TONVARO_BUILD_RESOURCE_DIR);
        TAVCache::sharedInstance().purgeTextures();
        fixture = std::make_unique<ScreenFixture>(1);
        enter("main");
    }
    void TearDown() override {
        // Alerts left unanswered would keep their slots in this process.
        for (const auto& alert : panel().alerts) alert->release();
        fixture.reset();
        TAVCache::sharedInstance().purgeTextures();
        setDeviceScaleFactor(1);
        files::resetResourceFolderForTesting();
    }
    void enter(const std::string& state) {
        ASSERT_TRUE(fixture->enter(state));
        panel().screen = &screen();
    }

    SKScreen& screen() { return fixture->screen(); }
    ScreenPanelState& panel() { return fixture->panel(); }
    QBDSP& engine() { return fixture->engine(); }
};

}  // namespace tonvaro::test
