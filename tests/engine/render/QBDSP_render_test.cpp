#include <gtest/gtest.h>

#include <memory>
#include <cmath>
#include <vector>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

#include "tests/engine/render/RenderSession.h"
#include "tests/support/AllocationCounter.h"

namespace tonvaro {
namespace {

using test::chargePart;
using test::kFramesPerBar;
using test::RenderSession;

bool bussesAreFinite(const QBDSP& e) {
    for (const auto& bus : e.outputBus) {
        for (const Stereo32& frame : bus) {
            if (!std::isfinite(frame.left) || !std::isfinite(frame.right)) return false;
        }
    }
    return true;
}

TEST(BlockRenderer, RendersEverySpanSizeWithoutAllocating) {
    // A playing session with a click, signal in three parts (one on its own
    // bus) and a pattern switch at the first bar line.
    for (uint32_t span : {1u, 7u, 32u, 33u, 511u, 512u, 1000u, 4096u, 4100u}) {
        SCOPED_TRACE(span);
        RenderSession s;
        QBDSP& e = s.e();
        e.multiout = true;
        e.SBusAssign[5] = 3;
        e.globals.SMetronome = 4;
        e.globals.SLimiter = 1;
        for (int p : {0, 5, 9}) chargePart(e, p, 0.5f);
        s.prepareBackgroundPattern(7);
        s.host.start(0);
        s.render(span);  // the blocks and the host start settle outside the count

        test::AllocationCounter allocations;
        s.render(kFramesPerBar + 8200, span);
        EXPECT_EQ(allocations.count(), 0u);
        EXPECT_EQ(e.PS, 1);
        EXPECT_TRUE(bussesAreFinite(e));
    }
}

TEST(BlockRenderer, SpansEndingBeyondFrame4100WriteSilence) {
    RenderSession s;
    QBDSP& e = s.e();
    const auto fill = [&e] {
        for (auto& bus : e.outputBus) std::fill(bus, bus + kMaxFramesPerSpan, Stereo32{1.0f, 1.0f});
    };
    const auto silentFrom = [&e](uint32_t from) {
        for (const auto& bus : e.outputBus) {
            for (uint32_t f = from; f < kMaxFramesPerSpan; ++f) {
                if (bus[f].left != 0 || bus[f].right != 0) return false;
            }
        }
        return true;
    };

    fill();
    bool cycle = e.syncro;
    e.processWithEvents(0, 4101, nullptr, nullptr);
    EXPECT_EQ(e.syncro, cycle);  // not rendered
    EXPECT_TRUE(silentFrom(0));

    fill();
    e.renderBlock(101, 4000, true);
    EXPECT_EQ(e.syncro, cycle);
    EXPECT_EQ(e.outputBus[5][3999].left, 1.0f);  // before the span: untouched
    EXPECT_TRUE(silentFrom(4000));

    e.renderBlock(100, 4000, true);
    EXPECT_NE(e.syncro, cycle);
    e.processWithEvents(0, 4100, nullptr, nullptr);
    EXPECT_EQ(e.syncro, cycle);
}

TEST(BlockRenderer, PatternSwitchSplitsTheSpanAtTheBarLine) {
    RenderSession s(false);
    QBDSP& e = s.e();
    e.globals.SMetronome = 4;  // a pattern start clicks, which shows where it began
    s.startAt(0);
    s.prepareBackgroundPattern(5);
    const int changes = e.patternChanged;

    // 700-frame spans: the bar line (frame 96000) lies 100 frames into span 137.
    s.render(137 * 700, 700);
    EXPECT_EQ(e.PS, 0);
    s.render(700, 700);

    EXPECT_EQ(e.PS, 1);
    EXPECT_EQ(e.partRecord(0).lastStep, 15);  // the loaded bank sounds
    EXPECT_FALSE(e.duduvaPatternReady.load());
    EXPECT_EQ(e.patternChanged, changes + 1);
    EXPECT_EQ(e.patternNumber, 5);
    EXPECT_TRUE(e.interpolationEnabled);
    // The old pattern ran exactly to its bar end, the new one from the bar
    // line: its counters hold the 600 frames after the line.
    EXPECT_NEAR(e._partParams[0][3].cursor, 0.0, 1e-9);
    EXPECT_NEAR(e.master_step_counter, 600 / test::kFramesPerStep, 1e-9);
    EXPECT_NEAR(e.partRecord(3).cursor, 600 / test::kFramesPerStep, 1e-9);
    EXPECT_NEAR(e.timelineBeatCursor, 138 * 700 / test::kFramesPerBeat, 1e-9);
    // Its first stretch begins 2 frames before the line, with the click.
    EXPECT_NEAR(s.firstSoundingFrame(0, 700), 98, 1);
}

TEST(BlockRenderer, PatternSwitchWaitsForAReadyBank) {
    RenderSession s(false);
    QBDSP& e = s.e();
    s.setPatternLength(2);
    s.startAt(0);
    s.prepareBackgroundPattern(5, false);  // still loading at the end of the pattern
    s.render(2 * kFramesPerBar + 4096);
    EXPECT_EQ(e.PS, 0);

    e.duduvaPatternReady.store(true, std::memory_order_release);
    s.render(kFramesPerBar);  // a bar line, not the pattern's end
    EXPECT_EQ(e.PS, 0);
    s.render(kFramesPerBar);
    EXPECT_EQ(e.PS, 1);
    EXPECT_EQ(e.master_page_counter, 0u);

    // Stopped, the next span switches at once.
    e.playMode = 0;
    s.render(30000);
    s.prepareBackgroundPattern(6);
    s.render(512);
    EXPECT_EQ(e.PS, 0);
    EXPECT_EQ(e.patternNumber, 6);
    EXPECT_EQ(e.master_step_counter, 0.0);
}

TEST(BlockRenderer, MidiOutputReachesTheHostAtItsSampleTime) {
    RenderSession s;
    QBDSP& e = s.e();
    s.host.sampleTime = 10000;
    e.currentSampleTime = 10000;  // the span about to render
    e.sendMidiNoteOnAU(60, 100, 2, 2, 10);
    e.sendMidiNoteOnAU(62, 90, 2, 2, 700);  // beyond the first 512-frame span
    e.sendMidiNoteOffAU(60, 0, 2, 2, -40);  // late: sent at the span start
    s.render(512);

    ASSERT_EQ(s.host.midiCount, 2);
    EXPECT_EQ(s.host.midi[0].sampleTime, 10010);
    EXPECT_EQ(s.host.midi[0].cable, 2);
    EXPECT_EQ(s.host.midi[0].bytes[0], 0x92);
    EXPECT_EQ(s.host.midi[0].bytes[1], 60);
    EXPECT_EQ(s.host.midi[0].bytes[2], 100);
    EXPECT_EQ(s.host.midi[1].sampleTime, 10000);
    EXPECT_EQ(s.host.midi[1].bytes[0], 0x82);
    EXPECT_EQ(e.outEventsHeapSize, 2);  // the pending note is entry 1

    s.render(512);
    ASSERT_EQ(s.host.midiCount, 3);
    EXPECT_EQ(s.host.midi[2].sampleTime, 10700);
    EXPECT_EQ(s.host.midi[2].bytes[1], 62);
    EXPECT_EQ(e.outEventsHeapSize, 0);

    // Without a host MIDI output the queue is left as it is.
    e.outEvents[0] = {1, 4, 0x403C94, 0};
    e.outEventsHeapSize = 1;
    e._auMidiOutBlock = nullptr;
    s.render(512);
    EXPECT_EQ(e.outEvents[0].on, 1);
    EXPECT_EQ(e.outEventsHeapSize, 1);
}

TEST(BlockRenderer, StepNotesReachTheHostOnTheirFrame) {
    RenderSession s;
    QBDSP& e = s.e();
    one_part_param& part = e.partRecord(3);
    part.noteLength = 1;
    part.polyphonic = 1;
    one_note& step = part.notes[4];
    step.midinote[0] = 60;
    step.vel = 100;
    step.len = 1;
    step.on = true;
    s.startAt(0);
    s.render(2 * 24000);

    // Step 4 starts at frame 24000: note on, and its note-off at 98 % of a step.
    ASSERT_GE(s.host.midiCount, 2);
    EXPECT_NEAR(double(s.host.midi[0].sampleTime), 24000, 1);
    EXPECT_EQ(s.host.midi[0].bytes[0], 0x93);
    EXPECT_EQ(s.host.midi[0].cable, 3);
    EXPECT_NEAR(double(s.host.midi[1].sampleTime), 24000 + 0.98 * 6000, 2);
    EXPECT_EQ(s.host.midi[1].bytes[0], 0x83);
}

// A session whose part 0 carries a signal of `level` (see chargePart).
std::unique_ptr<RenderSession> chargedSession(float level) {
    auto s = std::make_unique<RenderSession>();
    chargePart(s->e(), 0, level);
    return s;
}

std::vector<Stereo32> busFrames(const QBDSP& e, int bus, uint32_t frames = 512) {
    return {e.outputBus[bus], e.outputBus[bus] + frames};
}

float peakOf(const std::vector<Stereo32>& bus) {
    float peak = 0;
    for (const auto& f : bus) peak = std::max({peak, std::abs(f.left), std::abs(f.right)});
    return peak;
}

TEST(BlockRenderer, FadeOutRampsTheSpanToSilenceThenDropsEverything) {
    auto plain = chargedSession(1.0f);
    plain->render(512);
    auto faded = chargedSession(1.0f);
    faded->e().tavVoice[7].on = true;
    faded->e().safeAllSoundsOff();
    faded->render(512);

    const auto expected = busFrames(plain->e(), 0);
    const auto actual = busFrames(faded->e(), 0);
    ASSERT_GT(peakOf(expected), 0.1f);
    for (int i = 0; i < 512; ++i) EXPECT_NEAR(actual[i].left, expected[i].left * (1.0f - i / 512.0f), 1e-7f) << i;
    EXPECT_FALSE(faded->e().tavVoice[7].on);
    EXPECT_FALSE(faded->e().fadeout);
}

TEST(BlockRenderer, OverloadGuardOnTheMainOutput) {
    struct Case {
        const char* name;
        float level;
        float peak;  // after the guard; -1: left as it is
    };
    const Case cases[] = {
        {"within range", 1.0f, -1},
        {"moderate overload is clamped", 12.0f, 1.7f},
        {"far beyond full scale is silenced", 1000.0f, 0.0f},
        {"not a number is silenced", NAN, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = chargedSession(c.level);
        s->render(512);
        const float peak = peakOf(busFrames(s->e(), 0));
        if (c.peak >= 0) {
            EXPECT_EQ(peak, c.peak);
        } else {
            EXPECT_GT(peak, 0.1f);
            EXPECT_LT(peak, 1.7f);
        }
        EXPECT_TRUE(std::isfinite(s->e().masterRmsSum[0]));
        EXPECT_TRUE(std::isfinite(s->e().partRmsSums[0]));
    }
}

TEST(BlockRenderer, PartsOnTheirOwnBusBypassPatternGainAndMainOutput) {
    const auto render = [](bool multiout) {
        auto s = chargedSession(1.0f);
        s->e().multiout = multiout;
        s->e().SBusAssign[0] = 3;
        s->e().patternParams.patternGain = s->e().patternParams.patternGainCurrent = 0.5f;
        s->render(512);
        return s;
    };
    auto multi = render(true);
    auto single = render(false);  // the single-output build ignores the routing

    const auto own = busFrames(multi->e(), 3);
    const auto main = busFrames(single->e(), 0);
    ASSERT_GT(peakOf(own), 0.1f);
    EXPECT_EQ(peakOf(busFrames(multi->e(), 0)), 0.0f);
    EXPECT_EQ(peakOf(busFrames(single->e(), 3)), 0.0f);
    for (int i = 0; i < 512; ++i) EXPECT_NEAR(main[i].left, 0.5f * own[i].left, 1e-7f) << i;
}

#if defined(__x86_64__)
TEST(BlockRenderer, DenormalsAreFlushedWhileRendering) {
    RenderSession s;
    s.e().aliasPartFilter[0].LP = 1e-39f;  // a denormal left in a decaying filter
    const unsigned mode = _mm_getcsr();
    s.render(1);
    EXPECT_EQ(s.e().aliasPartFilter[0].LP, 0.0f);
    EXPECT_EQ(_mm_getcsr(), mode);  // the host's mode is restored
}
#endif

}  // namespace
}  // namespace tonvaro

namespace tonvaro {
namespace {

// A broken level or resonance from outside silences the part while it lasts
// and never leaves the part's glide state unusable afterwards.
TEST(PartMix, BrokenLevelsDoNotPoisonTheGlide) {
    RenderSession s;
    for (float bad : {1e30f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(bad);
        s.e().setParameter(5, bad, 0);      // "Part Level"
        s.e().setParameter(13, bad, 0);     // "Filter Reso"
        s.render(1024);
        s.e().setParameter(5, 0.8f, 0);
        s.e().setParameter(13, 0.2f, 0);
        s.render(48000);
        const one_part_param& part = s.e().partRecord(0);
        EXPECT_TRUE(std::isfinite(part.partGainCurrent));
        EXPECT_NEAR(part.partGainCurrent, part.partGain * part.filterVolumeCorrector, 1e-3);
    }
}

}  // namespace
}  // namespace tonvaro
