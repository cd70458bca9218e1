#pragma once

#include <vector>

#include "tests/plugin/unit/UnitFixture.h"

namespace tonvaro::test {

// A multi-output unit that a test host has loaded and rendered once, with
// nothing on the host's transport.
class HostedUnitTest : public UnitTest {
protected:
    void SetUp() override {
        UnitTest::SetUp();
        unit_ = &makeUnit();
        host_ = &hostFor(*unit_);
        ASSERT_EQ(host_->load(), 0);
        renderOnce();
    }
    void renderOnce(const RenderEvent* events = nullptr) {
        host_->render(0, 512, events);
        host_->advance(512);
    }
    // A controller change on MIDI channel 1, rendered.
    void sendController(uint8_t controller, uint8_t value) {
        RenderEvent event;
        event.eventSampleTime = int64_t(host_->sampleTime);
        event.eventType = RenderEventType::MIDI;
        event.midi = {0, 3, {0xB0, controller, value}};
        renderOnce(&event);
    }
    // Renders `frames` frames of the main bus in blocks of 512; its left channel.
    std::vector<float> renderLeft(uint32_t frames) {
        std::vector<float> out;
        for (uint32_t done = 0; done < frames; done += 512) {
            host_->render(0, 512);
            out.insert(out.end(), host_->left(), host_->left() + 512);
            host_->advance(512);
        }
        return out;
    }
    QBDSP& engine() { return engineOf(*unit_); }
    TonvaroAudioUnit& unit() { return *unit_; }

private:
    TonvaroAudioUnit* unit_ = nullptr;
    TestHost* host_ = nullptr;
};

}  // namespace tonvaro::test
