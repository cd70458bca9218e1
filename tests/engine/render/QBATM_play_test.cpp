/*
 * Plays stored automation back through the engine and checks what reaches the parameters. The
 * first tests load tracks into a fresh engine and call playAutomationAtCursor directly; the later
 * ones run a RenderSession, where the transport moves the cursor and the rendered stretches apply
 * the automation. Results are read in two places: the parameter itself and the refreshUIParameter
 * ring, which is drained after the setup so that addresses posted by it are not mistaken for
 * playback. Expected values go through the same encoding as the tracks, because a played value is
 * the stored one and not the exact float.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/QBParameters.h"
#include "engine/render/QBATM.h"
#include "engine/render/QBMOD.h"
#include "tests/engine/render/RenderSession.h"
#include "tests/support/AllocationCounter.h"

namespace tonvaro {
namespace {

using test::RenderSession;

constexpr int kCutoff = 12;  // "Filter Cutoff", 0..1
constexpr int kModType = 16;
constexpr int kAutoType = 32;
constexpr int kPatternGain = 1024;
constexpr int kMfxX = 1028;
// Played values come out of a 14-bit store, so they are compared with this tolerance; parameters
// that playback must leave alone are compared exactly.
constexpr double kQuantum = 1.0 / QBATM::kValueMask;  // one step of the stored values
constexpr uint32_t kEighthStep = 750;                 // 6000 frames per step at 120 BPM

// What a stored value plays back as.
float stored(float value) { return QBATM::decodeStep(QBATM::encodeStep(value)); }

void setSteps(QBATM& automation, int code, std::initializer_list<std::pair<int, float>> set) {
    // Zero means unset and differs from a stored 0.0, which is 0x4000. Steps missing from the list
    // therefore hold no value of their own, and playback has to look past them for the last set
    // one.
    std::vector<uint16_t> steps(size_t(automation.trackLength), 0);
    for (auto [step, value] : set) steps[size_t(step)] = QBATM::encodeStep(value);
    ASSERT_TRUE(automation.loadTrack(code, steps));
}

std::vector<int32_t> drainRefreshRing(QBDSP& engine) {
    std::vector<int32_t> addresses;
    // Reading removes the entries, so a second call returns just the addresses posted since the
    // first. Tests call it once to discard what the setup posted and again to see what playback
    // posted.
    for (int32_t address = 0; engine.refreshUIParameter.read(address);) addresses.push_back(address);
    return addresses;
}

bool contains(const std::vector<int32_t>& list, int32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

TEST(AutomationPlayback, ValuesHoldUntilTheNextSetStepAndGlideOnlyIntoOne) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        bool patternOwned;  // the pattern automation (else part 3's)
        int lastStep;       // part 3's steps per bar, or the pattern's
        int bars;
        std::initializer_list<std::pair<int, float>> steps;
        double cursor;
        float expected;
        float held = 0;
    };
    // Steps are indexed as bar * 16 + step even when a bar plays fewer than 16. With 12 steps per
    // bar, index 11 is followed by index 16, so cursor 11.5 plays halfway between them: (0.0 +
    // 1.0) / 2 = 0.5. Bars wrap at the pattern length: cursor 5 * 16 in a pattern of 2 bars is bar
    // 5 % 2 = 1, step 0, which is index 16.
    const Case cases[] = {
        {"on a set step", false, 16, 1, {{0, 0.25f}, {4, 0.75f}}, 0, stored(0.25f)},
        {"held over unset steps", false, 16, 1, {{0, 0.25f}, {4, 0.75f}}, 2.5, stored(0.25f)},
        {"glides into a set successor", false, 16, 1, {{0, 0.25f}, {4, 0.75f}}, 3.5,
         (stored(0.25f) + stored(0.75f)) / 2},
        {"before the first set step: the last one of the pattern", false, 16, 2, {{4, 0.75f}, {20, 0.5f}}, 1,
         stored(0.5f)},
        {"the last bar glides into bar 0", false, 16, 2, {{0, 1.0f}, {31, 0.0f}}, 31.5, 0.5f},
        {"one set step plays everywhere", false, 16, 8, {{9, 0.6f}}, 100.7, stored(0.6f)},
        {"no set step plays the held value", false, 16, 1, {}, 5, 0.3f, 0.3f},
        {"a held value out of range is held to 0..1", false, 16, 1, {}, 5, 1.0f, 7.0f},
        {"a 12-step part wraps after step 11", false, 12, 2, {{11, 0.0f}, {16, 1.0f}}, 11.5, 0.5f},
        {"steps beyond a short part never play", false, 12, 1, {{0, 0.2f}, {13, 0.9f}}, 11.5, stored(0.2f)},
        {"the pattern wraps after its steps per bar", true, 12, 2, {{11, 0.0f}, {16, 1.0f}}, 11.5, 0.5f},
        {"a cursor beyond the pattern's bars", false, 16, 2, {{16, 0.4f}, {17, 0.1f}}, 5 * 16, stored(0.4f)},
        {"a cursor beyond a part's last step, nothing set", false, 12, 2, {}, 14.5, 0.3f, 0.3f},
        {"a negative cursor plays the first step", false, 16, 1, {{0, 0.7f}, {1, 0.1f}}, -0.5, stored(0.7f)},
        {"a cursor that is not a number", false, 16, 1, {{0, 0.7f}, {1, 0.1f}}, kNaN, stored(0.7f)},
        {"a huge cursor keeps its low bits", false, 16, 1, {{0, 0.7f}, {1, 0.1f}}, 1e12, stored(0.7f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case makes the loaded track land in slot 0, where the held value
        // is set below, and keeps steps of an earlier case from being played.
        auto engine = std::make_unique<QBDSP>();
        engine->patternParams.patternLength = c.bars;
        QBATM& automation = c.patternOwned ? *engine->Automator : *engine->partRecord(3).automator;
        if (c.patternOwned) {
            engine->patternParams.stepsPerBar = c.lastStep;
        } else {
            engine->partRecord(3).lastStep = c.lastStep;
        }
        // The part's automation is given the number within the part, 12, while the engine is asked
        // for the full address, 3 * 64 + 12 = 204. Pattern parameters use the same code in both
        // places.
        const int code = c.patternOwned ? kMfxX : kCutoff;
        setSteps(automation, code, c.steps);
        automation.tracks[0].heldValue = c.held;
        engine->setParameter(c.patternOwned ? kMfxX : 3 * 64 + kCutoff, -1.0f, 0);  // a value no track plays

        automation.playAutomationAtCursor(c.cursor);
        EXPECT_NEAR(engine->getParameter(c.patternOwned ? kMfxX : 3 * 64 + kCutoff), c.expected, kQuantum);
    }
}

TEST(AutomationPlayback, AddressesAndTheRefreshRing) {
    auto engine = std::make_unique<QBDSP>();
    QBATM& part = *engine->partRecord(3).automator;
    QBATM& song = *engine->AutomatorSM[0];
    setSteps(part, kCutoff, {{0, 0.5f}});
    setSteps(*engine->Automator, kPatternGain, {{0, 0.5f}});
    setSteps(*engine->Automator, kMfxX, {{0, 0.5f}});
    setSteps(song, 2 * 64 + kCutoff, {{0, 0.25f}});
    // Part 0's cutoff has the same address as the bare track code, 12. A distinct value there
    // shows whether playback added the owning part's offset of 3 * 64 or wrote to the code as it
    // stands.
    engine->setParameter(kCutoff, 0.9f, 0);
    drainRefreshRing(*engine);

    part.playAutomationAtCursor(0);
    engine->Automator->playAutomationAtCursor(0);
    song.playAutomationAtCursor(0);
    EXPECT_NEAR(engine->getParameter(3 * 64 + kCutoff), 0.5f, kQuantum);  // the owning part's parameter
    EXPECT_EQ(engine->getParameter(kCutoff), 0.9f);                        // not part 0's
    EXPECT_NEAR(engine->getParameter(kPatternGain), 0.5f, kQuantum);
    EXPECT_NEAR(engine->getParameter(kMfxX), 0.5f, kQuantum);
    EXPECT_NEAR(engine->getParameter(2 * 64 + kCutoff), 0.25f, kQuantum);  // song tracks keep full addresses
    EXPECT_NEAR(engine->partRecord(3).filterCutoff, 0.5f, kQuantum);      // the typed field follows
    // The master effect pad's values are not redrawn from the ring.
    EXPECT_EQ(drainRefreshRing(*engine), (std::vector<int32_t>{3 * 64 + kCutoff, kPatternGain, 2 * 64 + kCutoff}));

    // Bypassed and recording tracks leave their parameters alone.
    engine->setParameter(3 * 64 + kCutoff, 0.9f, 0);
    part.bypassParameter(kCutoff, true);
    part.playAutomationAtCursor(0);
    EXPECT_EQ(engine->getParameter(3 * 64 + kCutoff), 0.9f);
    part.bypassParameter(kCutoff, false);
    // Recording starts with a held value of 0.1, which must not show up in the parameter either:
    // while the track records, the value is left to whoever moves the control.
    ASSERT_TRUE(part.beginRecord(kCutoff, 0.1f));
    part.playAutomationAtCursor(0);
    EXPECT_EQ(engine->getParameter(3 * 64 + kCutoff), 0.9f);
}

TEST(AutomationPlayback, IntegerValuesComeBackWholeAndUnchangedOnesAreNotAppliedAgain) {
    auto engine = std::make_unique<QBDSP>();
    QBATM& part = *engine->partRecord(3).automator;
    setSteps(part, kModType, {{0, 0.5f}});
    drainRefreshRing(*engine);

    part.playAutomationAtCursor(0);
    // The stored form of 0.5 is 8191 of 16383, slightly under a half, yet the type must come out
    // as the whole number 5 and not the one below it.
    EXPECT_EQ(engine->partRecord(3).modType, 5);
    QBMOD& modulator = *engine->partRecord(3).modulator;
    modulator.phase = 777;  // a running modulator
    for (double cursor : {1.0, 2.5, 7.0}) part.playAutomationAtCursor(cursor);
    EXPECT_EQ(modulator.phase, 777u);  // choosing the type again would restart it
    // Four plays at cursors 0, 1, 2.5 and 7 give the same value, and only the first one changes
    // the parameter, so a single address is posted.
    EXPECT_EQ(drainRefreshRing(*engine), std::vector<int32_t>{3 * 64 + kModType});
}

// A session on the engine's own clock at 120 BPM, with the values one
// parameter took after each stretch of an eighth of a step.
struct Watched {
    double step;  // the cursor at the stretch's start
    float value;
    int steppedChange;
};

std::vector<Watched> watch(RenderSession& s, int part, int address, int stretches) {
    std::vector<Watched> seen;
    for (int i = 0; i < stretches; ++i) {
        // The cursor is read before rendering, the value and the mark after it. An entry thus
        // pairs the position a stretch started from with the result it left behind; eight entries
        // cover one step.
        const double step = s.e().partRecord(part).cursor;
        s.render(kEighthStep, kEighthStep);
        seen.push_back({step, s.e().getParameter(QBParam(address)), s.e().partRecord(part).steppedChange});
    }
    return seen;
}

TEST(AutomationPlayback, PartAndPatternAutomationPlayWhileTheTransportRuns) {
    RenderSession s(false);
    QBDSP& e = s.e();
    s.setPatternLength(1);
    setSteps(*e.partRecord(3).automator, kCutoff, {{0, 0.25f}, {4, 0.75f}});
    setSteps(*e.Automator, kPatternGain, {{0, 0.5f}, {8, 1.0f}});
    e.setParameter(3 * 64 + kCutoff, 0.1f, 0);
    e.setParameter(kPatternGain, 0.1f, 0);

    s.render(4 * kEighthStep, kEighthStep);  // stopped: nothing plays
    EXPECT_EQ(e.getParameter(3 * 64 + kCutoff), 0.1f);
    EXPECT_EQ(e.getParameter(kPatternGain), 0.1f);
    drainRefreshRing(e);

    s.startAt(0);
    const float low = stored(0.25f), high = stored(0.75f);
    // The expected curve over the 16 steps: 0.25 is held up to step 3, glides to 0.75 by step 4,
    // is held to step 15 and glides back towards step 0 of the next pass. At 15.5 that is halfway,
    // about 0.5. The cursor starts from 0 again on the second pass, so the same curve serves there
    // too.
    auto cutoffAt = [&](double x) {
        if (x < 3) return low;
        if (x < 4) return float(low + (high - low) * (x - 3));
        if (x < 15) return high;
        return float(high + (low - high) * (x - 15));
    };
    std::vector<float> gains;
    for (const Watched& w : watch(s, 3, 3 * 64 + kCutoff, 16 * 8 + 8)) {
        SCOPED_TRACE(w.step);
        EXPECT_NEAR(w.value, cutoffAt(w.step), 2 * kQuantum);
        EXPECT_EQ(w.steppedChange, 0);
    }
    EXPECT_NEAR(e.patternParams.patternGainNormalized, stored(0.5f), kQuantum);  // step 0 of the second pass
    EXPECT_TRUE(contains(drainRefreshRing(e), 3 * 64 + kCutoff));

    // Eight more steps take the cursor from 1 to 9 in the second pass. The last stretch starts at
    // 8.875, past the set step 8, so the gain has finished its glide and is held.
    s.render(8 * 8 * kEighthStep, kEighthStep);
    EXPECT_NEAR(e.getParameter(kPatternGain), stored(1.0f), kQuantum);  // steps 8 to 14 of the pattern
    EXPECT_TRUE(contains(drainRefreshRing(e), kPatternGain));

    e.playMode = 0;  // stopped again: the values stay
    e.setParameter(3 * 64 + kCutoff, 0.1f, 0);
    s.render(16 * kEighthStep, kEighthStep);
    EXPECT_EQ(e.getParameter(3 * 64 + kCutoff), 0.1f);
}

TEST(AutomationPlayback, SteppedAutomationAppliesOncePerStepAndMarksThatStretch) {
    RenderSession s(false);
    QBDSP& e = s.e();
    s.setPatternLength(1);
    e.setParameter(5 * 64 + kAutoType, 1, 0);
    setSteps(*e.partRecord(5).automator, kCutoff, {{0, 0.0f}, {1, 1.0f}, {2, 0.5f}});
    s.startAt(0);

    const auto seen = watch(s, 5, 5 * 64 + kCutoff, 3 * 8);
    for (const Watched& w : seen) {
        SCOPED_TRACE(w.step);
        // The stretch that starts the pattern or crosses into a step applies that step.
        const bool crossing = w.step == 0 || std::floor(w.step + 0.125) != std::floor(w.step);
        EXPECT_EQ(w.steppedChange, crossing ? 1 : 0);
        // The thresholds lie an eighth before the step because a stretch that crosses into a step
        // already applies it: the one starting at 0.875 reaches 1.0 and so plays step 1's value.
        const double applied = w.step < 0.875 ? 0.0 : w.step < 1.875 ? 1.0 : 0.5;
        EXPECT_NEAR(w.value, stored(float(applied)), kQuantum);  // no glide in between
    }

    // A stop right after a stepped change ends it with the next stretch.
    s.render(8 * kEighthStep, kEighthStep);  // the last stretch crosses into step 4
    // Step 4 has no value of its own in this track, yet the stretch is marked: the mark follows
    // the step boundary, not a set step. Without it the check after the stop would prove nothing.
    ASSERT_EQ(e.partRecord(5).steppedChange, 1);
    e.playMode = 0;
    s.render(kEighthStep, kEighthStep);
    EXPECT_EQ(e.partRecord(5).steppedChange, 0);
}

TEST(AutomationPlayback, SongAutomationPlaysOnlyInSongModeOverAllItsBars) {
    const int address = 2 * 64 + kCutoff;
    struct Case {
        const char* name;
        int songMode;
        double startBeat;
        float expected;
        int beatGrid = 0;  // 4 × 4 steps
    };
    // Four beats make a bar, so beat 80 is bar 20 and index 320, and beat 127.75 is bar 31, step
    // 15, index 511. With 12 steps per bar, bar 1 still starts at index 16; counting bars by 12
    // would land on index 12 and play the 0.1 held from step 0.
    const Case cases[] = {
        {"bar 0", 1, 0, stored(0.1f)},
        {"bar 20 of 32", 1, 80, stored(0.8f)},
        {"the last step of bar 31", 1, 124 + 3.75, stored(0.3f)},
        {"bar 1 of 12 steps", 1, 4, stored(0.45f), 2},
        {"not in song mode", 0, 80, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderSession s(false);
        QBDSP& e = s.e();
        e.globals.SSongMode = c.songMode;
        s.setBeatGrid(c.beatGrid);
        setSteps(*e.AutomatorSM[e.PS], address, {{0, 0.1f}, {16, 0.45f}, {20 * 16, 0.8f}, {31 * 16 + 15, 0.3f}});
        e.setParameter(address, -1.0f, 0);
        s.startAt(c.startBeat);
        s.render(kEighthStep, kEighthStep);
        EXPECT_NEAR(e.getParameter(address), c.expected, kQuantum);
    }
}

TEST(AutomationPlayback, PlayingUnderAHostAllocatesNothing) {
    RenderSession s;
    QBDSP& e = s.e();
    s.setPatternLength(2);
    e.globals.SSongMode = 1;
    e.setParameter(7 * 64 + kAutoType, 1, 0);
    for (int p : {0, 7, 15}) setSteps(*e.partRecord(p).automator, kCutoff, {{0, 0.2f}, {5, 0.9f}, {17, 0.4f}});
    setSteps(*e.Automator, kPatternGain, {{3, 0.7f}});
    setSteps(*e.AutomatorSM[e.PS], 9 * 64 + kCutoff, {{1, 0.7f}, {2, 0.1f}});
    s.host.start(0);
    // One block is rendered before counting, which keeps the work of the start itself out of the
    // measured span.
    s.render(512);

    test::AllocationCounter allocations;
    s.render(2 * test::kFramesPerBar, 512);
    EXPECT_EQ(allocations.count(), 0u);
    // Shows that the song automation did play during the counted blocks; a count of zero would say
    // nothing about playback that had not run.
    EXPECT_NE(e.getParameter(9 * 64 + kCutoff), 0.0f);
}

}  // namespace
}  // namespace tonvaro
