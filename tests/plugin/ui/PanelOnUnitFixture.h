#pragma once

#include <memory>
#include <vector>

#include "plugin/ui/SKMainLayer.h"
#include "tests/plugin/unit/UnitFixture.h"

namespace tonvaro::test {

// A front panel built for a multi-output unit that a test host renders,
// with a spy on the parameter tree's observer: the addresses the host
// would hear about, in order.
class PanelOnUnitTest : public UnitTest {
protected:
    void SetUp() override {
        UnitTest::SetUp();
        unit_ = &makeUnit(true);
        host_ = &hostFor(*unit_);
        ASSERT_EQ(host_->load(), 0);
        spyOnObserver();
        panel = std::make_shared<SKMainLayer>();
        panel->setScreenSize({512, 358});
        panel->setMultiout(true);
        panel->initializeWithAudioUnit(std::shared_ptr<TonvaroAudioUnit>(unit_, [](TonvaroAudioUnit*) {}),
                                       unit_->qbdsp());
        unit_->setMainlayer(panel.get());
        renderOnce();
    }
    void TearDown() override {
        unit_->setMainlayer(nullptr);
        panel.reset();
        UnitTest::TearDown();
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
    QBDSP& engine() { return *unit_->qbdsp(); }
    TonvaroAudioUnit& unit() { return *unit_; }

    std::shared_ptr<SKMainLayer> panel;
    std::vector<uint64_t> observed;

private:
    void spyOnObserver() {
        unit::ParameterTree& tree = *unit_->parameterTree();
        auto original = tree.valueObserver;
        tree.valueObserver = [this, original](unit::UnitParameter& parameter, float value) {
            observed.push_back(parameter.address());
            original(parameter, value);
        };
    }

    TonvaroAudioUnit* unit_ = nullptr;
    TestHost* host_ = nullptr;
};

}  // namespace tonvaro::test
