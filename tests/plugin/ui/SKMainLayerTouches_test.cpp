#include <gtest/gtest.h>

#include "plugin/ui/SKButton.h"
#include "plugin/ui/SKKnob.h"
#include "plugin/ui/TAVTouch.h"
#include "tests/plugin/ui/PanelOnUnitFixture.h"

namespace tonvaro::test {
namespace {

constexpr QBParam kCutoff = 12, kReso = 13;

// Touch routing over controls placed on the panel by the test: knobs at
// (100, 100) and (200, 100), a learnable button at (300, 100) and one
// without a learn code at (400, 100).
class SKMainLayerTouches : public PanelOnUnitTest {
protected:
    void SetUp() override {
        PanelOnUnitTest::SetUp();
        cutoff = addKnob(kCutoff, {100, 100});
        reso = addKnob(kReso, {200, 100});
        learnable = addButton(0x8001, {300, 100});
        plain = addButton(0, {400, 100});
        plain->handler = [this](SKButton&) { ++plainPresses; };
        panel->setKnobs({cutoff, reso});
        panel->setButtons({learnable, plain});
    }
    std::shared_ptr<SKKnob> addKnob(QBParam parameter, sg::Point at) {
        auto k = std::make_shared<SKKnob>();
        k->parameter = int32_t(parameter);
        k->setMainlayer(panel);
        k->setPosition(at);
        panel->addChild(k);
        return k;
    }
    std::shared_ptr<SKButton> addButton(int32_t learnCode, sg::Point at) {
        auto b = std::make_shared<SKButton>();
        b->midiLearnCode = learnCode;
        b->setMainlayer(panel);
        b->setPosition(at);
        panel->addChild(b);
        return b;
    }
    // A finger down and lifted at a point of the panel's scene.
    void tap(sg::Point at) {
        const sg::Point inScene = panel->convertToScene(at);
        const uint64_t id = ++fingers_;
        panel->touchesBegan({sg::Touch(id, sg::TouchPhase::Began, inScene, inScene, 0)});
        panel->touchesEnded({sg::Touch(id, sg::TouchPhase::Ended, inScene, inScene, 0.05)});
    }

    std::shared_ptr<SKKnob> cutoff, reso;
    std::shared_ptr<SKButton> learnable, plain;
    int plainPresses = 0;

private:
    uint64_t fingers_ = 0;
};

TEST_F(SKMainLayerTouches, TouchingAnotherKnobMovesTheLearnThere) {
    panel->setMidiLearnControl(cutoff);
    tap({200, 100});
    EXPECT_EQ(panel->midiLearnControl(), reso);
    EXPECT_EQ(engine().midiLearnParameter, kReso);
}

TEST_F(SKMainLayerTouches, ALearnableButtonBecomesTheTarget) {
    panel->setMidiLearnControl(cutoff);
    tap({300, 100});
    EXPECT_EQ(panel->midiLearnControl(), learnable);
    EXPECT_EQ(engine().midiLearnParameter, 0x8001);
}

TEST_F(SKMainLayerTouches, ATouchElsewhereCancelsTheLearnWhenItLifts) {
    panel->setMidiLearnControl(cutoff);
    sendController(20, 90);
    tap({400, 100});  // a button without a learn code acts and ends the learn
    EXPECT_EQ(plainPresses, 1);
    EXPECT_FALSE(panel->midiLearnControl());
    EXPECT_EQ(engine().midimap[20], 0);
    EXPECT_EQ(engine().midimap[74], kCutoff);

    panel->setMidiLearnControl(cutoff);
    tap({30, 300});  // no control there
    EXPECT_FALSE(panel->midiLearnControl());
}

TEST_F(SKMainLayerTouches, ReleaseTouchesLetsGoOfHeldControls) {
    const sg::Point inScene = panel->convertToScene({400, 100});
    panel->touchesBegan({sg::Touch(1, sg::TouchPhase::Began, inScene, inScene, 0)});
    ASSERT_TRUE(plain->touched());
    panel->releaseTouches();
    EXPECT_FALSE(plain->touched());
}

}  // namespace
}  // namespace tonvaro::test
