#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "engine/render/TAVLimiter.h"
#include "panel/PanelEffect.h"
#include "plugin/ui/SKButton.h"
#include "plugin/ui/SKChannel.h"
#include "plugin/ui/SKFader.h"
#include "plugin/ui/SKKnob.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVNode.h"
#include "plugin/ui/TAVSprite.h"
#include "tests/plugin/ui/PanelWithHostFixture.h"

namespace tonvaro::test {
namespace {

constexpr int kPartLevel = 5, kPartPan = 6, kPartMute = 27;

class MixerPage : public PanelWithHostTest {
protected:
    void SetUp() override {
        PanelWithHostTest::SetUp();
        panel->openPage(1, false);
    }
    // The strip bound to a part, as the page shows it.
    SKChannel& strip(int part) const {
        for (const auto& child : panel->pageLayer(1)->children())
            if (auto* s = dynamic_cast<SKChannel*>(child.get()); s && s->part() == part) return *s;
        ADD_FAILURE() << "no strip for part " << part;
        throw std::logic_error("no strip");
    }
    float value(int part, int number) { return engine().getParameter(partParamAddress(part, number)); }
    // Whether a node still hangs in the panel's scene.
    bool inPanel(const sg::Node& node) const {
        for (const sg::Node* n = &node; n; n = n->parent())
            if (n == panel.get()) return true;
        return false;
    }
};

TEST_F(MixerPage, FaderAndPanOfStripThreeReachTheEngineAndNoOtherPart) {
    engine().unsafeSetParameter(partParamAddress(3, kPartLevel), 0.5f, 0);
    panel->refreshMixer();
    const float levelOfPartFour = value(4, kPartLevel);

    touch(strip(3).fader().knob(), {0, 40});
    touch(strip(3).pan(), {0, 60});

    EXPECT_GT(value(3, kPartLevel), 0.5f);
    EXPECT_NE(value(3, kPartPan), 0.0f);
    EXPECT_EQ(value(4, kPartLevel), levelOfPartFour);
    EXPECT_EQ(value(4, kPartPan), 0.0f);
    // Through the host's parameters, which the host records.
    for (int number : {kPartLevel, kPartPan}) {
        const unit::UnitParameter* published = unit().parameterTree()->parameterWithAddress(partParamAddress(3, number));
        ASSERT_NE(published, nullptr) << number;
        EXPECT_EQ(published->value(), value(3, number)) << number;
    }
}

TEST_F(MixerPage, ARecordedFaderGestureBlinksRecOnlyWhileTheFingerIsDown) {
    SKButton* rec = nullptr;
    for (const auto& b : panel->buttons())
        if (b->midiLearnCode == 0x8002) rec = b.get();
    ASSERT_NE(rec, nullptr);
    engine().playMode = 5;  // playing and recording
    SKFader& fader = strip(3).fader();
    const sg::Point at = fader.knob().convertToScene({0, 0});
    panel->touchesBegan({sg::Touch(99, sg::TouchPhase::Began, at, at, 0)});
    panel->touchesMoved({sg::Touch(99, sg::TouchPhase::Moved, {at.x, at.y + 20}, at, 0.1)});
    EXPECT_NE(rec->blinkMode(), SKButton::kBlinkNone);
    panel->touchesEnded({sg::Touch(99, sg::TouchPhase::Ended, {at.x, at.y + 20}, at, 0.2)});
    EXPECT_EQ(rec->blinkMode(), SKButton::kBlinkNone);
}

TEST_F(MixerPage, BusButtonRoutesPartThreeToBusThreeWhereItSounds) {
    ASSERT_NE(strip(3).bus(), nullptr);
    for (int press = 0; press < 3; ++press) touch(*strip(3).bus());
    panel->refreshMixerChannel(3);
    EXPECT_EQ(engine().SBusAssign[3], 3);
    EXPECT_EQ(strip(3).bus()->text(), "4");
    EXPECT_EQ(strip(3).bus()->value(), 1);
    EXPECT_EQ(strip(4).bus()->text(), "MASTER");

    engine().safeMidiNoteOn(60, 127, 0, true, 3, 0);
    float busPeak = 0, mainPeak = 0;
    for (int cycle = 0; cycle < 4; ++cycle) {
        mainPeak = std::max(mainPeak, mainPeakOfCycle(3));
        busPeak = std::max(busPeak, renderCycle(3));
    }
    EXPECT_GT(busPeak, 0.0f);
    EXPECT_EQ(mainPeak, 0.0f) << "the part leaves the main output";
}

TEST_F(MixerPage, ShowsMutesSolosAndLevelsOfTheEngine) {
    engine().unsafeSetParameter(partParamAddress(6, kPartMute), 1, 0);
    engine().unsafeSetParameter(partParamAddress(6, kPartLevel), 0.25f, 0);
    engine().solo = 1u << 9;
    panel->mutesHaveChanged();
    EXPECT_EQ(strip(6).mute().value(), 1);
    EXPECT_EQ(strip(5).mute().value(), 0);
    EXPECT_EQ(strip(9).solo().value(), 1);
    EXPECT_FLOAT_EQ(strip(6).fader().value(), 0.25f);

    panel->unmuteAll();
    EXPECT_EQ(value(6, kPartMute), 0);
    EXPECT_EQ(strip(6).mute().value(), 0);
}

TEST_F(MixerPage, MetersFollowThePartPeaks) {
    const int bank = engine().partPeakValid & 1;
    for (int part = 0; part < 16; ++part) engine().partPeaks[bank][part] = 0;
    engine().partPeaks[bank][3] = 1.0f;
    engine().partPeaks[bank][4] = 1.5f;
    panel->updateMixer();
    EXPECT_EQ(strip(3).indicatorPeak(), 8);
    EXPECT_EQ(strip(4).indicatorPeak(), 9);
    EXPECT_EQ(strip(5).indicatorPeak(), -1);
}

TEST_F(MixerPage, TheLimiterLightShowsWhileTheLimiterCountsAndThenRests) {
    TAVSprite* light = nullptr;
    for (const auto& b : panel->buttons())
        if (b->text() == "LIMITER")
            for (const auto& child : b->parent()->children())
                if (auto* s = dynamic_cast<TAVSprite*>(child.get()); s && s->contentSize() == sg::Size{12, 3}) light = s;
    ASSERT_NE(light, nullptr);
    std::atomic<int32_t>& countdown = engine().limiter->lightCountdown;
    const double idle = light->opacity();

    countdown = 2;
    panel->updateMixer();
    EXPECT_EQ(light->opacity(), 1);
    EXPECT_EQ(countdown.load(), 1);
    panel->updateMixer();
    EXPECT_EQ(light->opacity(), idle);
    EXPECT_EQ(countdown.load(), 0);
    panel->updateMixer();
    EXPECT_EQ(countdown.load(), 0) << "never counted below zero";

    // A loud block through the limiter lights it.
    engine().unsafeSetParameter(QBParam(2048), 1, 0);
    engine().unsafeSetParameter(QBParam(1024), 1, 0);
    for (int part = 0; part < 8; ++part) {
        engine().unsafeSetParameter(partParamAddress(part, kPartLevel), 1, 0);
        engine().safeMidiNoteOn(36 + part, 127, 0, true, part, 0);
    }
    for (int cycle = 0; cycle < 8 && countdown.load() == 0; ++cycle) renderCycle();
    panel->updateMixer();
    EXPECT_EQ(light->opacity(), 1);
}

TEST_F(MixerPage, RedrawingKeepsOneLiveSetOfControls) {
    const auto counts = [&] {
        return std::array<size_t, 3>{panel->buttons().size(), panel->knobs().size(), panel->faders().size()};
    };
    const auto before = counts();
    engine().globals.SMixerOrder = 1;
    panel->panelEffect(PanelEffect::RedrawMixer, 0);  // as the Channels Order setting asks
    panel->redrawMixer();
    EXPECT_EQ(counts(), before);
    for (const auto& b : panel->buttons()) EXPECT_TRUE(inPanel(*b)) << b->text();
    for (const auto& k : panel->knobs()) EXPECT_TRUE(inPanel(*k)) << k->text();
    for (const auto& f : panel->faders()) EXPECT_TRUE(inPanel(*f)) << f->text();
    EXPECT_EQ(strip(0).position().x, 304);
    EXPECT_EQ(strip(8).position().x, 0);
}

}  // namespace
}  // namespace tonvaro::test
