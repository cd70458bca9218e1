#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "app/engine/AppEngine.h"
#include "app/audio/TAVAudio.h"
#include "platform/ui/MainThreadQueue.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro::test {

// The app's audio host with its engine and (disabled) Link session in a data
// root of its own; blocks are rendered by the test as the device would, at
// host times it chooses.
class AppAudioTest : public ::testing::Test {
protected:
    static constexpr double kRate = 48000;
    static constexpr uint32_t kBlock = 256;
    static constexpr uint64_t kStart = 1'000'000'000'000;  // a host time well past zero

    AppEngine& engine() { return host.engine(); }

    uint64_t blockTicks(uint32_t frames = kBlock) const {
        return uint64_t(std::llround(double(frames) / kRate * 1e9));
    }
    // Renders the next block of the device's sample clock.
    void renderBlock(uint32_t frames = kBlock) {
        float left[4096] = {}, right[4096] = {};
        float* channels[2] = {left, right};
        host.render({channels, frames, now});
        now += blockTicks(frames);
    }

    files::ScratchDataRoot root;
    ui::MainThreadQueue mainThread;
    TAVAudio host{mainThread, kRate};
    uint64_t now = kStart;
};

}  // namespace tonvaro::test
