/*
 * Plays a short mixer page: 16 strips bound to parts 0 to 15, with a real engine behind a
 * recording panel. A press goes from a finger through the strips to a control, and the tests read
 * the result from the engine, from the panel's recorded calls and from the control's own value.
 * Changes to voices and part records are read after waitForRenderCycle. Slides over SOLO and MUTE
 * are tracked in static members shared by all strips, so the fixture clears them before each test.
 */
#include "plugin/ui/SKChannel.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "SheetFixture.h"
#include "engine/core/QBDSP.h"
#include "engine/core/waitForRenderCycle.h"
#include "platform/sg/ManualClock.h"
#include "plugin/ui/SKButton.h"
#include "plugin/ui/SKFader.h"
#include "plugin/ui/SKKnob.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVSprite.h"
#include "tests/plugin/ui/ControlFixture.h"
#include "tests/plugin/ui/RecordingWidgetPanel.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro {
namespace {

using sg::Point;
using test::Finger;

constexpr int kStrips = 16;
constexpr double kStripWidth = 40;
// Points inside one strip, measured from the strip's own origin; at() moves them to a strip's
// place on the page.
constexpr Point kSolo{21.5, 110}, kMute{21.5, 93}, kPan{25.5, 169}, kSend{25.5, 137}, kBus{21.5, 196};

// Each part owns 64 consecutive parameter numbers, and mute is number 27 among them: part 4 gives
// 64 × 4 + 27 = 283.
QBParam muteOf(int part) { return QBParam(64 * part + 27); }

// The mixer page in short: 16 strips side by side on the generated sheet,
// bound to parts 0..15, on a recording panel with a real engine. Touches go
// to the strips the way the panel routes them.
class MixerStripTest : public test::GeneratedSheetTest {
protected:
    // The two slide members are static and outlive a test, so one that stops in the middle of a
    // slide would otherwise hand its state to the next.
    void SetUp() override {
        GeneratedSheetTest::SetUp();
        SKChannel::swipeSolos = 0;
        SKChannel::swipeMutes = 0;
        clock->set(100);
        for (int i = 0; i < kStrips; ++i) {
            auto strip = std::make_shared<SKChannel>(false, clock);
            strip->setPart(i);
            strip->setMainlayer(panel);
            strip->setPosition({kStripWidth * i, 0});
            page->addChild(strip);
            strips[size_t(i)] = strip;
        }
    }

    // The pan of strip 5, for example, lies at 40 × 5 + 25.5 = 225.5 across and 169 up.
    Point at(int strip, Point p) const { return {kStripWidth * strip + p.x, p.y}; }
    SKChannel& strip(int i) { return *strips[size_t(i)]; }

    // A new touch is offered to the strips in turn until one claims it.
    bool begin(const Finger& f, Point p) {
        for (auto& s : strips)
            if (s->touchBegan(f.at(p))) return true;
        return false;
    }
    // The move stops at the first strip that reports it handled; strips after that one do not see
    // it.
    void move(const Finger& f, Point p) {
        for (auto& s : strips)
            if (s->touchMoved(f.at(p))) return;
    }
    // A lift goes to all the strips, including those that never claimed the finger.
    void end(const Finger& f, Point p) {
        for (auto& s : strips) s->touchEnded(f.at(p));
    }
    // A failed ASSERT leaves just this helper: the test that called it is marked as failed but
    // runs on.
    void press(int s, Point p) {
        const Finger f = finger();
        ASSERT_TRUE(begin(f, at(s, p)));
        end(f, at(s, p));
    }
    // Down on one strip's button, through the same button of the strips
    // up to `last` (passing between them too), lifted there.
    void slide(int first, int last, Point button) {
        const Finger f = finger();
        ASSERT_TRUE(begin(f, at(first, button)));
        const int step = last >= first ? 1 : -1;
        // Each step first touches a point half a strip short of the next button, then the button
        // itself. From strip 0 to strip 1 over SOLO that is x 41.5 and then 61.5. The sign of step
        // lets a slide run to the left too.
        for (int s = first + step; s != last + step; s += step) {
            move(f, {at(s, button).x - step * kStripWidth / 2, button.y});
            move(f, at(s, button));
        }
        end(f, at(last, button));
    }
    // Each call yields a new touch number, starting at 1, so separate presses are never mistaken
    // for one finger.
    Finger finger() { return Finger(++nextTouch_); }

    void playNoteOn(int part) { engine->safeMidiNoteOn(60, 100, 0, true, part, 0); }
    // Whether a voice of the part plays on with no end scheduled.
    bool playsOn(int part) const {
        for (const one_voice& voice : engine->tavVoice)
            if (voice.on && voice.part == part && voice.noteEndType == 0) return true;
        return false;
    }
    // Sets the engine and the button together, so that a following press starts from a strip whose
    // light agrees with its part.
    void setMuted(int part, bool muted) {
        engine->safeSetParameter(muteOf(part), muted ? 1 : 0);
        strip(part).mute().setValue(muted ? 1 : 0);
    }

    // The order of these members matters. The data root exists before the engine is created and
    // goes after it, and the panel holds a plain pointer to the engine, so the engine must be
    // declared first and destroyed later.
    files::ScratchDataRoot root;
    std::unique_ptr<QBDSP> engine = QBDSP::create();
    std::shared_ptr<test::RecordingWidgetPanel> panel = std::make_shared<test::RecordingWidgetPanel>(engine.get());
    std::shared_ptr<sg::ManualClock> clock = std::make_shared<sg::ManualClock>();
    std::shared_ptr<sg::Node> page = std::make_shared<sg::Node>();
    std::array<std::shared_ptr<SKChannel>, kStrips> strips;

private:
    uint64_t nextTouch_ = 0;
};

TEST_F(MixerStripTest, BindingRewritesAddressesLearnCodesTagsAndNumber) {
    struct Case {
        int part;
        int32_t pan, send, level, mute;
        const char* number;
    };
    // Addresses are 64 × part plus the control's own number: for part 3, pan is 192 + 6 = 198 and
    // level 192 + 5 = 197. The number shown counts from 1.
    const Case cases[] = {
        {0, 6, 23, 5, 27, "1"},
        {3, 198, 215, 197, 219, "4"},
        {15, 966, 983, 965, 987, "16"},
        // Outside the parts: the bare numbers.
        {16, 6, 23, 5, 27, "17"},
    };
    SKChannel& s = strip(0);
    // One strip is bound again and again, so each binding has to overwrite all that the last one
    // left, also on the way from part 15 back to the bare numbers.
    for (const Case& c : cases) {
        s.setPart(c.part);
        EXPECT_EQ(s.part(), c.part);
        EXPECT_EQ(s.pan().parameter, c.pan) << c.part;
        EXPECT_EQ(s.send().parameter, c.send) << c.part;
        EXPECT_EQ(s.fader().parameter, c.level) << c.part;
        EXPECT_EQ(s.mute().parameter, c.mute) << c.part;
        // SOLO has no parameter address for any part; its state lives in the engine's solo bits.
        EXPECT_EQ(s.solo().parameter, 0);
        EXPECT_EQ(s.pan().midiLearnCode, 0x8200 + c.part);
        EXPECT_EQ(s.send().midiLearnCode, 0x8210 + c.part);
        EXPECT_EQ(s.fader().midiLearnCode, 0x8220 + c.part);
        EXPECT_EQ(s.mute().midiLearnCode, 0x8230 + c.part);
        EXPECT_EQ(s.solo().midiLearnCode, 0x8240 + c.part);
        EXPECT_EQ(s.solo().tag, c.part);
        EXPECT_EQ(s.mute().tag, c.part);
        EXPECT_EQ(s.number().text(), c.number);
    }
    // The casts give the list one element type; without them the loop could not deduce it from
    // four pointer types. SOLO is left out of this check.
    for (SKControl* control : {static_cast<SKControl*>(&s.pan()), static_cast<SKControl*>(&s.send()),
                               static_cast<SKControl*>(&s.fader()), static_cast<SKControl*>(&s.mute())})
        EXPECT_TRUE(control->parameterLocked);
    EXPECT_TRUE(s.pan().canRecord && s.send().canRecord && s.fader().canRecord);
    EXPECT_FLOAT_EQ(s.pan().min, -1);
}

TEST_F(MixerStripTest, ControlsActOnTheirOwnPartWhateverPartIsCurrent) {
    // The current part and the strip's part get different pans, so a control that wrote to the
    // current part would show up in the last check.
    engine->curPart = 2;
    engine->safeSetParameter(64 * 5 + 6, 0.6f);
    engine->safeSetParameter(64 * 2 + 6, -0.4f);
    const auto tapPan = [&] {
        const Finger f = finger();
        ASSERT_TRUE(begin(f, at(5, kPan)));
        clock->advance(0.05);
        end(f, at(5, kPan));
        clock->advance(0.05);
    };
    // Two taps 0.05 seconds apart set the pan back to 0, on part 5 alone.
    tapPan();
    tapPan();
    EXPECT_FLOAT_EQ(engine->getParameter(64 * 5 + 6), 0);
    EXPECT_FLOAT_EQ(engine->getParameter(64 * 2 + 6), -0.4f);

    press(4, kMute);
    EXPECT_TRUE(panel->called("safeSetParameter 283 1"));
    EXPECT_FLOAT_EQ(engine->getParameter(muteOf(4)), 1);
    EXPECT_FLOAT_EQ(engine->getParameter(muteOf(2)), 0);
}

TEST_F(MixerStripTest, SoloIsExclusiveUnlessShiftIsHeldAndSilencesTheOthers) {
    // Three parts sound at once, so the test can tell the soloed voice that plays on from the two
    // that must stop.
    for (int part : {0, 3, 7}) playNoteOn(part);
    waitForRenderCycle(*engine);
    ASSERT_TRUE(playsOn(0) && playsOn(3) && playsOn(7));

    press(3, kSolo);
    // The solo state is a bit mask with one bit per part: part 3 is 1 << 3 = 8.
    EXPECT_EQ(engine->solo, 8u);
    EXPECT_EQ(strip(3).solo().value(), 1);
    EXPECT_TRUE(panel->called("selectPart 3"));
    EXPECT_TRUE(panel->called("refreshMixer"));
    EXPECT_EQ(panel->calls.back(), "displayPadMode");
    waitForRenderCycle(*engine);
    EXPECT_TRUE(playsOn(3));
    EXPECT_FALSE(playsOn(0));
    EXPECT_FALSE(playsOn(7));

    press(5, kSolo);
    // A plain press replaces the mask, 8 becoming 32. With SHIFT held, the next press adds its bit
    // instead: 32 + 8 = 40.
    EXPECT_EQ(engine->solo, 32u);
    strip(3).solo().setValue(0);  // as the panel's mixer refresh shows it
    panel->shift = true;
    press(3, kSolo);
    EXPECT_EQ(engine->solo, 40u);
    press(3, kSolo);  // lit, with SHIFT: only its own solo ends
    EXPECT_EQ(engine->solo, 32u);
    EXPECT_EQ(strip(3).solo().value(), 0);

    panel->shift = false;
    press(5, kSolo);  // lit, without SHIFT: every solo ends
    EXPECT_EQ(engine->solo, 0u);
    EXPECT_EQ(strip(5).solo().value(), 0);
}

TEST_F(MixerStripTest, SoloSlideAddsEveryPassedStripAndEndsWithTheLift) {
    // Bits 0 to 4 together make 31. SHIFT is not held, so it is the slide itself that makes the
    // passed strips add up.
    slide(0, 4, kSolo);
    EXPECT_EQ(engine->solo, 31u);
    EXPECT_EQ(SKChannel::swipeSolos, 0);
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(strip(i).solo().value(), 1) << i;

    // Once the finger is lifted a plain press is exclusive again: 64 is bit 6 alone, with the five
    // earlier solos gone.
    press(6, kSolo);
    EXPECT_EQ(engine->solo, 64u);
}

TEST_F(MixerStripTest, SlideRunsOnlyWhileItsFirstButtonIsHeld) {
    const Finger f = finger();
    ASSERT_TRUE(begin(f, at(2, kSolo)));
    // The member reads 3 for the pressed strip 2, one more than its part, and 0 when no slide
    // runs.
    EXPECT_EQ(SKChannel::swipeSolos, 3);
    // A second finger pressing another SOLO meanwhile starts no slide of its own.
    const Finger other = finger();
    ASSERT_TRUE(begin(other, at(9, kSolo)));
    EXPECT_EQ(SKChannel::swipeSolos, 3);
    end(other, at(9, kSolo));
    EXPECT_EQ(SKChannel::swipeSolos, 3);
    // While the slide is held, the second finger's SOLO is added to the first and does not replace
    // it. Lifting that second finger must leave the slide running.
    EXPECT_EQ(engine->solo, (1u << 2) | (1u << 9));
    end(f, at(2, kSolo));
    EXPECT_EQ(SKChannel::swipeSolos, 0);
}

TEST_F(MixerStripTest, MuteSlideUnmutesPassedMutedStripsAndLeavesUnmutedOnesAlone) {
    // Parts 2 and 4 stay unmuted on purpose: a slide that merely toggled what it passed would mute
    // them.
    for (int part : {0, 1, 3}) setMuted(part, true);
    waitForRenderCycle(*engine);

    // The press on muted strip 0 decides the direction: it unmutes, so the rest of the slide can
    // only unmute.
    slide(0, 4, kMute);
    EXPECT_EQ(SKChannel::swipeMutes, 0);
    waitForRenderCycle(*engine);
    for (int part = 0; part <= 4; ++part) {
        EXPECT_FLOAT_EQ(engine->getParameter(muteOf(part)), 0) << part;
        EXPECT_EQ(engine->partRecord(part).muted, 0) << part;
        EXPECT_EQ(strip(part).mute().value(), 0) << part;
    }
    // Every press the slide makes redraws the current part's mute mark.
    EXPECT_TRUE(panel->called("showPartColor"));

    // A slide that starts by muting mutes the passed strips.
    slide(6, 8, kMute);
    waitForRenderCycle(*engine);
    for (int part = 6; part <= 8; ++part) EXPECT_EQ(engine->partRecord(part).muted, 1) << part;
}

TEST_F(MixerStripTest, MuteGroupFollowsTheStripsPart) {
    // Number 33 of a part is its mute group. Parts 2, 5 and 9 share group 1; part 7 sounds but
    // belongs to no group.
    for (int part : {2, 5, 9}) engine->safeSetParameter(64 * part + 33, 1);
    for (int part : {2, 7}) playNoteOn(part);
    waitForRenderCycle(*engine);
    ASSERT_EQ(engine->partRecord(5).muteGroup, 1);

    // The current part plays no role: the pressed strip's part picks the group, so 2 and 9 are
    // muted along with 5, and the voice of part 7 plays on.
    press(5, kMute);
    EXPECT_TRUE(panel->called("showPartColor"));
    waitForRenderCycle(*engine);
    for (int part : {2, 5, 9}) {
        EXPECT_FLOAT_EQ(engine->getParameter(muteOf(part)), 1) << part;
        EXPECT_EQ(engine->partRecord(part).muted, 1) << part;
    }
    EXPECT_EQ(engine->partRecord(7).muted, 0);
    EXPECT_FALSE(playsOn(2));
    EXPECT_TRUE(playsOn(7));

    strip(2).mute().setValue(1);  // as the panel's mixer refresh shows it
    // The group can be released from a member other than the one that muted it.
    press(2, kMute);
    waitForRenderCycle(*engine);
    for (int part : {2, 5, 9}) EXPECT_EQ(engine->partRecord(part).muted, 0) << part;

    // A part in no group carries nobody along.
    press(7, kMute);
    waitForRenderCycle(*engine);
    EXPECT_EQ(engine->partRecord(7).muted, 1);
    for (int part : {2, 5, 9}) EXPECT_EQ(engine->partRecord(part).muted, 0) << part;
}

TEST_F(MixerStripTest, BusStepsThroughTheEightBussesInTheMultiOutputBuild) {
    // This strip stands alone, outside the page, so its points need no shift by at().
    auto multi = std::make_shared<SKChannel>(true, clock);
    multi->setPart(4);
    multi->setMainlayer(panel);
    ASSERT_NE(multi->bus(), nullptr);
    EXPECT_EQ(multi->bus()->tag, 4);
    std::vector<int> seen;
    // Eight presses go once round: from 0 up to 7, then back to 0. Each value is read after the
    // lift.
    for (int i = 0; i < 8; ++i) {
        const Finger f = finger();
        ASSERT_TRUE(multi->touchBegan(f.at(kBus)));
        multi->touchEnded(f.at(kBus));
        seen.push_back(engine->SBusAssign[4]);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0}));
    // The neighbouring part's bus is untouched by the presses on part 4.
    EXPECT_EQ(engine->SBusAssign[3], 0);

    // The single-output strip has no BUS button to take the touch.
    EXPECT_EQ(strip(4).bus(), nullptr);
    const Finger f = finger();
    EXPECT_FALSE(strip(0).touchBegan(f.at(kBus)));
}

TEST_F(MixerStripTest, ANewTouchGoesToTheFirstControlThatTakesIt) {
    SKChannel& s = strip(0);
    const Point faderAt = static_cast<const sg::Node&>(s.fader()).position();
    // The knob's position is relative to the fader, so the two are added to get a point in the
    // strip.
    const Point handle{faderAt.x + s.fader().knob().position().x, faderAt.y + s.fader().knob().position().y};
    struct Case {
        const char* name;
        Point p;
        bool claimed;
    };
    const Case cases[] = {{"send", kSend, true}, {"pan", kPan, true},        {"solo", kSolo, true},
                          {"mute", kMute, true}, {"fader", handle, true},    {"nothing", {4, 60}, false}};
    // Each touch is lifted before the next begins; a control still holding an old touch would be
    // named as the owner of the new one.
    for (const Case& c : cases) {
        const Finger f = finger();
        EXPECT_EQ(s.touchBegan(f.at(c.p)), c.claimed) << c.name;
        const std::string owner = s.send().drag      ? "send"
                                  : s.pan().drag     ? "pan"
                                  : s.solo().touched() ? "solo"
                                  : s.mute().touched() ? "mute"
                                  : s.fader().drag   ? "fader"
                                                     : "nothing";
        EXPECT_EQ(owner, c.name);
        s.touchEnded(f.at(c.p));
    }

    // With the fader at the top its handle reaches under MUTE: MUTE comes first.
    const Point overlap{kMute.x, 88};
    const Finger f = finger();
    // Offered directly, the fader does take this point. That proves the overlap is real, and that
    // MUTE wins below by being asked earlier.
    ASSERT_TRUE(s.fader().touchBegan(f.at(overlap)));
    s.fader().touchEnded(f.at(overlap));
    const Finger g = finger();
    ASSERT_TRUE(s.touchBegan(g.at(overlap)));
    EXPECT_TRUE(s.mute().touched());
    EXPECT_FALSE(s.fader().drag);
    s.touchEnded(g.at(overlap));
}

TEST_F(MixerStripTest, ATouchThatArmsMidiLearnPressesNothingAndStartsNoSlide) {
    // With a learn target set, the strip still claims the touch but spends it on MIDI learn. The
    // code stored is SOLO's base plus the part: 0x8240 + 3 = 0x8243.
    panel->learnTarget = std::make_shared<SKButton>();
    const Finger f = finger();
    ASSERT_TRUE(begin(f, at(3, kSolo)));
    EXPECT_EQ(engine->midiLearnParameter, 0x8243);
    EXPECT_EQ(SKChannel::swipeSolos, 0);
    // No slide has begun, so passing strip 4 must not solo it.
    move(f, at(4, kSolo));
    end(f, at(4, kSolo));
    EXPECT_EQ(engine->solo, 0u);
}

TEST_F(MixerStripTest, MeterLightsUpToTheLevelAndHoldsHighPeaks) {
    SKChannel& s = strip(0);
    const auto opacities = [&] {
        std::vector<double> shown;
        for (int k = 0; k < SKChannel::kSegments; ++k) shown.push_back(s.segment(k).opacity());
        return shown;
    };
    // Level 7 lights segments 0 to 7 in full, gives the one above a glow of 0.3 and leaves the
    // rest at 0.07. It also becomes the held peak, with 40 updates to live.
    s.setIndicator(7);
    EXPECT_EQ(opacities(), (std::vector<double>{1, 1, 1, 1, 1, 1, 1, 1, 0.3, 0.07}));
    EXPECT_EQ(s.indicatorPeak(), 7);
    EXPECT_EQ(s.indicatorPeakCounter(), 40);

    // The level falls to 3 but segment 7 stays lit as the peak, with a weaker glow of 0.15 above
    // it.
    s.setIndicator(3);
    EXPECT_EQ(opacities(), (std::vector<double>{1, 1, 1, 1, 0.3, 0.07, 0.07, 1, 0.15, 0.07}));
    // The peak survives 39 updates and is dropped by the 40th, where -1 means no peak is held.
    for (int frame = 0; frame < 39; ++frame) s.update();
    EXPECT_EQ(s.indicatorPeak(), 7);
    s.update();
    EXPECT_EQ(s.indicatorPeak(), -1);
    s.setIndicator(3);
    EXPECT_EQ(opacities(), (std::vector<double>{1, 1, 1, 1, 0.3, 0.07, 0.07, 0.07, 0.07, 0.07}));

    // Level 4 is too low to be held as a peak, unlike 7.
    s.setIndicator(4);
    EXPECT_EQ(s.indicatorPeak(), -1);
    // At -1 no segment is lit, and segment 0 does not get the glow that a level just below it
    // might suggest.
    s.setIndicator(-1);
    EXPECT_EQ(opacities(), std::vector<double>(10, 0.07));

    // A level above the top is the top segment; its peak has nothing above it.
    s.setIndicator(12);
    EXPECT_EQ(s.indicatorPeak(), 9);
    EXPECT_EQ(opacities(), std::vector<double>(10, 1));
    // Segment 9 is fully lit here because it is the held peak; as the neighbour of level 8 alone
    // it would only glow at 0.3.
    s.setIndicator(8);
    EXPECT_EQ(opacities(), (std::vector<double>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
}

}  // namespace
}  // namespace tonvaro
