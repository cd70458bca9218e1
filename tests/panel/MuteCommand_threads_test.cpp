#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "panel/PadPress.h"
#include "tests/panel/RecordingPadPanel.h"
#include "tests/plugin/unit/UnitFixture.h"

namespace tonvaro::test {
namespace {

using MuteTaps = UnitTest;

// Mute taps race the render thread, which takes and clears the pending
// command between blocks. Every tap toggles part 3 once, so its final mute
// follows the parity of the taps: a tap wiped by the engine's clear or a
// command carried out twice would break it.
TEST_F(MuteTaps, TapsWhileTheRenderThreadAppliesMutesAreNeverLost) {
    TonvaroAudioUnit& unit = makeUnit();
    TestHost& host = hostFor(unit);
    ASSERT_EQ(host.load(), 0);
    QBDSP& e = engineOf(unit);
    ASSERT_EQ(e.partRecord(3).muted, 0);
    RecordingPadPanel panel;
    PadPress pads(e, panel);
    panel.mode = padmode::kMute;

    std::atomic<bool> rendering{true};
    std::thread renderer([&] {
        for (int block = 0; block < 3000; ++block) {
            host.render(0, 32);
            host.advance(32);
        }
        rendering.store(false);
    });
    int taps = 0;
    while (rendering.load()) {
        pads.tapPadBegin(3, 0.5, 0.5);
        pads.tapPadEnd(3);
        ++taps;
    }
    renderer.join();
    host.render(0, 32);  // carries out what is still pending

    EXPECT_EQ(e.muteCommand, 0);
    EXPECT_EQ(e.partRecord(3).muted, taps % 2) << taps << " taps";
}

}  // namespace
}  // namespace tonvaro::test
