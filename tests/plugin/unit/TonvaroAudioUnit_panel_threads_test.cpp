#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "engine/core/QBDSP.h"
#include "platform/files/Resources.h"
#include "plugin/ui/SKButton.h"
#include "plugin/ui/SKMainLayer.h"
#include "plugin/ui/TAVCache.h"
#include "tests/panel/HostedUnitFixture.h"

namespace tonvaro::test {
namespace {

constexpr int32_t kFill = 7 << 8;
constexpr int32_t kNotFill = 8 << 8;
constexpr int kFillPart = 0, kNotFillPart = 1;

class PanelWhileRendering : public HostedUnitTest {
protected:
    void SetUp() override {
        HostedUnitTest::SetUp();
        files::setResourceFolderForTesting(TONVARO_BUILD_RESOURCE_DIR);
    }
    void TearDown() override {
        TAVCache::sharedInstance().purgeTextures();
        files::resetResourceFolderForTesting();
        HostedUnitTest::TearDown();
    }

    // Every step of one part plays only with SHIFT held, of another only without.
    void writeFillSteps() {
        QBDSP& e = engine();
        for (int part : {kFillPart, kNotFillPart}) {
            for (int step = 0; step < 16; ++step) {
                one_note& s = e.partRecord(part).notes[step];
                s.on = true;
                s.midinote[0] = int8_t(36 + part);
                s.vel = 100;
                s.len = 0.5;
                s.cond = part == kFillPart ? kFill : kNotFill;
            }
        }
    }

    std::shared_ptr<SKMainLayer> openPanel() {
        auto panel = std::make_shared<SKMainLayer>();
        panel->setScreenSize({512, 358});
        panel->setMultiout(true);
        panel->initializeWithAudioUnit(std::shared_ptr<TonvaroAudioUnit>(&unit(), [](TonvaroAudioUnit*) {}),
                                       &engine());
        return panel;
    }

    static std::shared_ptr<SKButton> shiftButton(SKMainLayer& panel) {
        for (const auto& b : panel.buttons())
            if (b->text() == "SHIFT") return b;
        return nullptr;
    }
};

// The render thread plays steps whose "Fill" and "!Fill" conditions read
// the panel's SHIFT, while the main thread builds panels, attaches them,
// holds and lets go of SHIFT with a finger, and closes them. Under
// ThreadSanitizer this shows that the render thread reads SHIFT without a
// race and never reaches a panel that is being destroyed; in any build, both
// kinds of step play and SHIFT reads as let go once the last panel is gone.
TEST_F(PanelWhileRendering, FillStepsPlayWhileThePanelOpensAndCloses) {
    writeFillSteps();
    engine().playMode = engine().playMode | 1;

    // The panel's widgets are built while the render thread waits (building
    // writes engine settings directly, as the panel does before it is shown);
    // it attaches, is touched and closes while the render thread runs.
    std::atomic<bool> building{true}, paused{false}, done{false};
    std::atomic<uint32_t> sounded{0};
    std::thread renderer([&] {
        QBDSP& e = engine();
        for (int block = 0; !done.load() || block < 64; ++block) {
            if (building.load()) {
                paused.store(true);
                while (building.load()) std::this_thread::yield();
                paused.store(false);
            }
            renderLeft(512);
            sounded.fetch_or(e.patternParams.playMask.load());
            e.patternParams.playMask = 0;
        }
    });

    constexpr int kOpenings = 6;
    for (int opening = 0; opening < kOpenings; ++opening) {
        building.store(true);
        while (!paused.load()) std::this_thread::yield();
        std::shared_ptr<SKMainLayer> panel = openPanel();
        std::shared_ptr<SKButton> shift = shiftButton(*panel);
        ASSERT_NE(shift, nullptr);
        building.store(false);
        unit().setMainlayer(panel.get());
        const sg::Point at = shift->convertToScene({0, 0});
        for (int press = 0; press < 20; ++press) {
            const uint64_t finger = uint64_t(opening * 100 + press + 1);
            panel->touchesBegan({sg::Touch(finger, sg::TouchPhase::Began, at, at, 0)});
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            panel->touchesEnded({sg::Touch(finger, sg::TouchPhase::Ended, at, at, 0.1)});
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Closed with SHIFT held: the unit lets go of it with the panel.
        panel->touchesBegan({sg::Touch(9999, sg::TouchPhase::Began, at, at, 0)});
        unit().setMainlayer(nullptr);
        panel.reset();
    }
    done.store(true);
    renderer.join();

    EXPECT_FALSE(engine().panelShiftHeld);
    EXPECT_NE(sounded.load() & (1u << kNotFillPart), 0u) << "\"!Fill\" steps played without SHIFT";
    EXPECT_NE(sounded.load() & (1u << kFillPart), 0u) << "\"Fill\" steps played while SHIFT was held";
}

}  // namespace
}  // namespace tonvaro::test
