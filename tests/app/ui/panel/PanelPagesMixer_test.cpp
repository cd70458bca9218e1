#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>

#include "app/ui/widgets/QBChannel.h"
#include "app/ui/widgets/QBFader.h"
#include "app/ui/widgets/RKKnob.h"
#include "engine/render/TAVLimiter.h"
#include "engine/store/UndoMan.h"
#include "platform/sg/SceneRenderer.h"
#include "tests/app/ui/panel/PagesOnAppFixture.h"
#include "tests/support/PictureProbe.h"

// The app's mixer page on a started app: strips and master section read from
// the engine, meters with their peak hold, the strips reordered by dragging,
// and a rebuilt page that leaves nothing behind.
namespace tonvaro::test {
namespace {

constexpr int kPartLevel = 5, kPartMute = 27;
constexpr QBParam kPatternGain = 1024;

class PanelPagesMixer : public PagesOnAppTest {
protected:
    void SetUp() override { pages().openPage(1); }

    QBChannel& strip(int part) { return *pages().channel(part); }
    float level(int part) { return engine().getParameter(partParamAddress(part, kPartLevel)); }
    // A strip's foot, where a long press starts dragging it.
    sg::Point footOf(int part) { return strip(part).convertToScene({20, 8}); }
};

TEST_F(PanelPagesMixer, StripsAndMasterShowTheEngineAndFollowItsChanges) {
    engine().unsafeSetParameter(partParamAddress(3, kPartLevel), 0.25f, 0);
    engine().unsafeSetParameter(partParamAddress(5, kPartMute), 1, 0);
    engine().solo = 1 << 2;
    engine().unsafeSetParameter(kPatternGain, 0.5f, 0);
    pages().refreshMixer();
    EXPECT_FLOAT_EQ(strip(3).fader().value(), 0.25f);
    EXPECT_EQ(strip(5).mute().value(), 1);
    EXPECT_EQ(strip(4).mute().value(), 0);
    EXPECT_EQ(strip(2).solo().value(), 1);
    EXPECT_FLOAT_EQ(pages().masterFader()->value(), 0.5f);

    // A change the render thread reports reaches the strip on the next frame.
    engine().unsafeSetParameter(partParamAddress(4, kPartLevel), 0.75f, 0);
    engine().refreshUIParameter.write(int32_t(partParamAddress(4, kPartLevel)));
    frames(1);
    EXPECT_FLOAT_EQ(strip(4).fader().value(), 0.75f);

    // LIMITER flips the master limiter.
    const int limiter = engine().globals.SLimiter;
    tap(*pages().limButton());
    renderBlock();
    EXPECT_EQ(engine().globals.SLimiter, limiter ^ 1);
    EXPECT_EQ(pages().limButton()->value(), limiter ^ 1);
}

TEST_F(PanelPagesMixer, AMasterPeakHoldsFortyFramesAtSixtyAndEightyAtOneHundredTwenty) {
    const struct {
        double frameSeconds;
        int holdFrames;
    } cases[] = {{1.0 / 60, 40}, {1.0 / 120, 80}};
    for (const auto& c : cases) {
        frames(60, c.frameSeconds);  // the frame-rate tier settles
        Stereo32& peak = engine().masterPeak[engine().partPeakValid & 1];
        peak = {0.02f, 0.02f};  // level 3: too low to hold
        frames(1, c.frameSeconds);
        EXPECT_EQ(pages().masterPeak(0), -1) << "level 3 starts no hold";
        peak = {1.2f, 1.2f};  // level 13
        frames(1, c.frameSeconds);
        peak = {};
        EXPECT_EQ(pages().masterPeak(0), 13);
        frames(c.holdFrames - 2, c.frameSeconds);
        EXPECT_EQ(pages().masterPeak(1), 13) << "still held at " << c.frameSeconds;
        frames(1, c.frameSeconds);
        EXPECT_EQ(pages().masterPeak(1), -1) << "released at " << c.frameSeconds;
    }
}

TEST_F(PanelPagesMixer, DraggingStripThreeToTheFirstSlotQueuesTheReorderAndUndoesAsOneStep) {
    for (int part = 0; part < 16; ++part)
        engine().unsafeSetParameter(partParamAddress(part, kPartLevel), 0.05f * float(part + 1), 0);
    std::array<float, 16> before{};
    std::array<double, 16> slotX{};
    for (int part = 0; part < 16; ++part) {
        before[size_t(part)] = level(part);
        slotX[size_t(part)] = strip(part).position().x;
    }
    engine().undoMan->clear();
    const sg::Point slot0 = footOf(0), start = footOf(3);

    fingerDown(1, start);
    frames(QBChannel::kHoldFrames);
    EXPECT_DOUBLE_EQ(strip(3).xScale(), 1.025) << "held long enough, the strip lifts";
    fingerMoved(1, start, slot0);
    frames(30);  // the other strips glide aside
    for (int part = 0; part < 3; ++part)
        EXPECT_DOUBLE_EQ(strip(part).position().x, slotX[size_t(part + 1)]) << "strip " << part << " steps right";
    EXPECT_DOUBLE_EQ(strip(4).position().x, slotX[4]) << "strips past the old slot stay";
    fingerUp(1, slot0);

    const std::array<int32_t, 16> queued = std::to_array(engine().reorderArray);
    EXPECT_EQ(queued, (std::array<int32_t, 16>{1, 2, 3, 0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    renderBlock();
    for (int part = 0; part < 16; ++part)
        EXPECT_FLOAT_EQ(level(queued[size_t(part)]), before[size_t(part)]) << "part " << part << " moved";
    for (int part = 0; part < 16; ++part) {
        EXPECT_DOUBLE_EQ(strip(part).position().x, slotX[size_t(part)]) << "back in its slot";
        EXPECT_DOUBLE_EQ(strip(part).xScale(), 1);
    }

    tap(*buttonWithCode(0x8018));  // UNDO
    renderBlock();
    for (int part = 0; part < 16; ++part) EXPECT_FLOAT_EQ(level(part), before[size_t(part)]) << "part " << part;
}

TEST_F(PanelPagesMixer, ReleasingADragOverItsOwnSlotQueuesNothing) {
    engine().reorderArray[0] = -7;
    const sg::Point start = footOf(6);
    fingerDown(1, start);
    frames(QBChannel::kHoldFrames);
    fingerMoved(1, start, footOf(9));
    fingerMoved(1, footOf(9), start);
    fingerUp(1, start);
    EXPECT_EQ(engine().reorderArray[0], -7);
}

TEST_F(PanelPagesMixer, ARebuiltPageLeavesNoOldControlInTheTouchLists) {
    const std::weak_ptr<sg::Node> oldFader = pages().masterFader()->shared_from_this();
    const std::weak_ptr<sg::Node> oldKnob = pages().sendFxMasterKnob()->shared_from_this();
    const std::weak_ptr<sg::Node> oldLimiter = pages().limButton()->shared_from_this();
    const std::weak_ptr<sg::Node> oldStrip = pages().channel(0)->shared_from_this();
    pages().setMidiLearnControl(std::static_pointer_cast<AppControl>(pages().masterFader()->shared_from_this()));
    ASSERT_TRUE(pages().midiLearnArmed());

    engine().globals.SMixerOrder = 0;
    pages().performPanelEffect(PanelEffect::RedrawMixer, 0, "");  // as the screen asks after the change
    EXPECT_TRUE(oldFader.expired() && oldKnob.expired() && oldLimiter.expired() && oldStrip.expired())
        << "nothing holds the old page's controls";
    EXPECT_FALSE(pages().midiLearnArmed()) << "a learn armed on the old page ends";
    const struct {
        int order;
        double part1X, part9X;
    } orders[] = {{0, 0, 38.0 * 8}, {1, 38.0 * 8, 0}};  // order 1: parts 9-16 left of parts 1-8
    for (const auto& o : orders) {
        engine().globals.SMixerOrder = o.order;
        pages().performPanelEffect(PanelEffect::RedrawMixer, 0, "");
        EXPECT_DOUBLE_EQ(strip(0).position().x, o.part1X) << o.order;
        EXPECT_DOUBLE_EQ(strip(8).position().x, o.part9X) << o.order;
    }

    // The new master fader takes the touch.
    pages().masterFader()->setValue(0.2f);
    const sg::Point knob = pages().masterFader()->knob().convertToScene({0, 0});
    fingerDown(1, knob);
    fingerMoved(1, knob, {knob.x, knob.y + 30});
    fingerUp(1, {knob.x, knob.y + 30});
    renderBlock();
    EXPECT_GT(engine().getParameter(kPatternGain), 0.2f);
}

// Drawn off-screen to PNG for looking at, with meters lit: the strips and the
// master section lie inside the view.
TEST_F(PanelPagesMixer, TheLimiterLightFollowsTheLimitersCountdown) {
    pages().updateMixer();
    sg::Node& light = *pages().limiterLight();
    const double idle = light.alpha();
    ASSERT_LT(idle, 1);
    engine().limiter->lightCountdown.store(2);  // two blocks' worth, as the render thread leaves it
    pages().updateMixer();
    EXPECT_EQ(light.alpha(), 1);
    pages().updateMixer();
    EXPECT_EQ(light.alpha(), idle);
    pages().updateMixer();
    EXPECT_EQ(light.alpha(), idle);
}

TEST_F(PanelPagesMixer, ThePageFitsTheView) {
    for (int part = 0; part < 16; ++part) engine().partPeaks[engine().partPeakValid & 1][part] = 0.05f * float(part);
    engine().masterPeak[engine().partPeakValid & 1] = {0.6f, 0.5f};
    frames(2);
    sg::SceneRenderer renderer(scene);
    renderer.render();
    const sg::Node& master = *pages().masterFader()->parent();
    EXPECT_LE(master.convertToScene({master.contentSize().width, 0}).x, scene->size().width);
    EXPECT_GE(strip(0).convertToScene({0, 0}).x, 0);
    EXPECT_TRUE(renderer.image().writePng(test::pictureFolder() / "mixer-tablet.png"));
}

}  // namespace
}  // namespace tonvaro::test
