#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "plugin/lv2/Lv2PortLayout.h"
#include "tests/plugin/lv2/LilvHost.h"
#include "platform/files/ScratchDataRoot.h"

// A long run through lilv as a busy host drives it: notes, controllers,
// pitch bends and program changes on every channel, host tempo and position
// objects with unusable values at any frame of a block, and control ports moved every block, some
// to values outside their ranges or not numbers at all. The output stays
// finite. In the real-time sanitizer build this run is the plug-in's check
// that its render path never blocks or allocates.
namespace tonvaro::test {
namespace {

TEST(Lv2RealtimeRun, BusyHostRunStaysFinite) {
    files::ScratchDataRoot root;
    LilvHost host;
    LilvHost::Instance* in = host.instantiate(lv2::kMultiOutputBuild.uri);
    ASSERT_NE(in, nullptr);
    lilv_instance_activate(in->instance);

    std::mt19937 random(17);
    auto pick = [&random](uint32_t bound) { return uint32_t(random() % bound); };
    const float unusable[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), 1e30f, -1e30f};
    const uint32_t blockSizes[] = {1, 64, 511, 512, 4096, 3, 1000};
    for (int block = 0; block < 600; ++block) {
        const uint32_t frames = blockSizes[pick(std::size(blockSizes))];
        host.clearEvents(*in);
        if (block % 50 == 0) {
            // Anywhere in the block: the block is cut into render calls there.
            const float bpm = block % 100 == 0 ? 120.0f : unusable[pick(std::size(unusable))];
            host.addPosition(pick(frames), bpm, float(block % 4), 1.0f);
        }
        for (int e = 0; e < 6; ++e) {
            const uint8_t channel = uint8_t(pick(16));
            const uint8_t kinds[] = {0x90, 0x80, 0xB0, 0xE0, 0xC0};
            const uint8_t status = kinds[pick(std::size(kinds))] | channel;
            if ((status & 0xF0) == 0xC0) {
                host.addMidi(pick(frames), {status, uint8_t(pick(128))});
            } else {
                host.addMidi(pick(frames), {status, uint8_t(pick(128)), uint8_t(pick(128))});
            }
        }
        for (int c = 0; c < 8; ++c) {
            const uint32_t port = in->firstControl + pick(uint32_t(in->controls.size()) - in->firstControl);
            in->controls[port] = pick(10) == 0 ? unusable[pick(std::size(unusable))] : float(pick(1000)) / 999.0f;
        }
        host.run(*in, frames);
        for (const std::vector<float>& output : in->audio)
            for (uint32_t f = 0; f < frames; ++f) ASSERT_TRUE(std::isfinite(output[f])) << "block " << block;
    }
}

}  // namespace
}  // namespace tonvaro::test
