/*
 * Checks what pressing, moving on the pad, changing type or tempo and clearing leave in the fields
 * of the master effect QBMFX. Most tests play no audio: they place history, counters and beat
 * phase by hand, call the setters and compare the result. Order matters in the looper and vinyl
 * tests, where the material, beat phase and pad position must be in place before setON(true),
 * which takes the loop or the record's starting point from them. The last test does play: it runs
 * two effects side by side to show that resting gives the same output as processing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/render/QBMFX.h"
#include "tests/engine/render/EffectTestEngine.h"

namespace tonvaro {
namespace {

constexpr int kBeat = 24000;  // frames per beat at 120 BPM, 48000 Hz

class MasterEffectTest : public ::testing::Test {
protected:
    // The engine is declared before the effect that points to it, so it outlives the effect.
    std::unique_ptr<QBDSP> engine = test::makeEffectTestEngine();
    std::unique_ptr<QBMFX> fx = std::make_unique<QBMFX>(engine.get());

    // Numbers every history frame by its index, so a copy shows where it came from.
    void numberHistory() {
        // The right channel carries the negated index, so swapped or mixed channels show too. A
        // float holds whole numbers exactly up to 2^24.
        for (int i = 0; i < QBMFX::kRingLength; ++i) fx->historyRing[i] = Stereo32{float(i), -float(i)};
    }
    // Marks the filter memories only; F and D stay as they are, so tests can also check that
    // clearing keeps the tuning. One clip section, number 7, stands for the chain.
    void dirtyFilters() {
        for (one_filter_state* f : {&fx->filter1, &fx->filter2, &fx->filter3, &fx->filter4, &fx->clipFilters[7]}) {
            f->BP = f->HP = f->LP = 0.5f;
        }
    }
    static bool silent(const Stereo32* begin, const Stereo32* end) {
        return std::all_of(begin, end, [](Stereo32 f) { return f.left == 0.0f && f.right == 0.0f; });
    }
};

TEST_F(MasterEffectTest, ConstructionDefaults) {
    EXPECT_EQ(fx->engine, engine.get());
    EXPECT_EQ(fx->type, 0);
    EXPECT_FALSE(fx->isOn());
    EXPECT_FALSE(fx->active);
    EXPECT_FALSE(fx->crossfade);
    EXPECT_EQ(fx->currentX(), 0.0f);
    EXPECT_EQ(fx->currentY(), 0.0f);
    EXPECT_EQ(fx->onGain, 0.0f);
    // Not derived from the tempo: a beat on this engine is 24000 frames. The real length is set
    // when a loop starts.
    EXPECT_EQ(fx->beatLength, 10000);
    EXPECT_EQ(fx->direction, 1);
    EXPECT_EQ(fx->beatRate, 1.0f);
    EXPECT_EQ(fx->beatRateIndex, -1);
    for (const auto& section : fx->clipFilters) {
        EXPECT_EQ(section.F, 0.4785f);
        EXPECT_EQ(section.D, 1.0f);
    }
    EXPECT_EQ(fx->reverb.sampleRate, 48000);
}

TEST_F(MasterEffectTest, OnOffAndHolding) {
    fx->setEffectType(10);
    fx->setON(true);
    EXPECT_TRUE(fx->isOn());
    EXPECT_TRUE(fx->active);

    // The marks reveal a restart: they must survive a repeated setON(true) and be gone after a
    // release and a new press.
    dirtyFilters();
    fx->setON(true);  // already held: no restart
    EXPECT_EQ(fx->filter3.LP, 0.5f);

    fx->setON(false);
    EXPECT_FALSE(fx->isOn());
    EXPECT_TRUE(fx->active);  // the fade-out still runs

    fx->setON(true);
    EXPECT_EQ(fx->filter3.LP, 0.0f);  // each press starts the filters from silence
}

TEST_F(MasterEffectTest, ChangingTypeWhileHeldRestartsTheNewType) {
    fx->setXY(0.5f, 0.5f);
    fx->setEffectType(11);
    fx->setON(true);
    // Set by hand as if the fade-in had finished, so that a return to 0 shows the restart.
    fx->onGain = 1.0f;
    dirtyFilters();

    fx->setEffectType(11);  // unchanged: nothing
    EXPECT_EQ(fx->onGain, 1.0f);

    // A new type under a held pad behaves like a fresh press: the gain starts again from 0 and the
    // filters are emptied, while the on state and the pad position carry over.
    fx->setEffectType(19);
    EXPECT_EQ(fx->type, 19);
    EXPECT_TRUE(fx->isOn());
    EXPECT_TRUE(fx->active);
    EXPECT_EQ(fx->onGain, 0.0f);
    EXPECT_EQ(fx->filter3.LP, 0.0f);
    EXPECT_EQ(fx->wetTarget, 0.5f);  // the stored pad position is applied to the new type
}

TEST_F(MasterEffectTest, StereoDelayFollowsXAndTempo) {
    fx->setEffectType(1);
    struct Case {
        float x;
        int delay;
    };
    // The delays are 24000, 8000 and 750 frames; X beyond the pad gives the same delay as the
    // nearest edge. delayTarget is a place in the ring, its length minus the delay, so a shorter
    // delay is a larger number.
    for (Case c : {Case{0.0f, kBeat}, Case{0.5f, kBeat / 3}, Case{1.0f, kBeat / 32}, Case{3.0f, kBeat / 32},
                   Case{-1.0f, kBeat}}) {
        fx->setXY(c.x, 1.0f);
        EXPECT_EQ(fx->delayTarget, float(QBMFX::kRingLength - c.delay)) << "X " << c.x;
    }
    EXPECT_FLOAT_EQ(fx->wetTarget, 0.75f);
    EXPECT_FLOAT_EQ(fx->feedbackTarget, 0.95f);

    fx->setXY(0.0f, 0.0f);
    // Writing the tempo does not move the delay by itself; tempoChanged() works it out again from
    // the stored X. At 60 BPM the beat is 48000 frames.
    engine->currentTempo = 60.0;
    fx->tempoChanged();
    EXPECT_EQ(fx->delayTarget, float(QBMFX::kRingLength - 2 * kBeat));

    fx->setEffectType(2);  // twice as long
    EXPECT_EQ(fx->delayTarget, float(QBMFX::kRingLength - 4 * kBeat));
}

// Automation and MIDI may send any value: outside the pad the feedback would
// pass 1 and the delays run away.
TEST_F(MasterEffectTest, ThePadPositionStaysOnThePad) {
    fx->setEffectType(1);
    fx->setXY(0.0f, 5.0f);
    EXPECT_EQ(fx->currentY(), 1.0f);
    EXPECT_FLOAT_EQ(fx->feedbackTarget, 0.95f);
    // The NaN must not be stored: every delay or level worked out from it would be NaN as well.
    fx->setXY(std::nanf(""), -2.0f);
    EXPECT_EQ(fx->currentX(), 0.0f);
    EXPECT_EQ(fx->currentY(), 0.0f);
    EXPECT_FLOAT_EQ(fx->feedbackTarget, 0.1f);
}

TEST_F(MasterEffectTest, HighPassDelaySetsBothDelaysAtOnce) {
    fx->setEffectType(3);
    fx->setXY(0.0f, 1.0f);
    // delayCurrent is checked rather than delayTarget, since this type takes its delays without a
    // glide. They are 12000 - 47 = 11953 and 18000 + 38 = 18038 frames, half and three quarters of
    // a beat, each slightly shifted.
    EXPECT_EQ(fx->delayCurrent, float(QBMFX::kRingLength - (kBeat / 2 - 47)));
    EXPECT_EQ(fx->delay2, float(QBMFX::kRingLength - (kBeat * 3 / 4 + 38)));
    EXPECT_FLOAT_EQ(fx->feedbackTarget, 0.9f);
}

TEST_F(MasterEffectTest, PadFiguresOfTheFilterAndFlangerTypes) {
    fx->setEffectType(10);
    fx->setXY(1.0f, 1.0f);
    EXPECT_EQ(fx->filterFrequencyTarget, 0.5f);
    EXPECT_NEAR(fx->filterDamping, 0.06f, 1e-6f);

    fx->setEffectType(13);
    fx->setXY(0.3f, 0.0f);
    EXPECT_EQ(fx->decimatorPeriod, 1.0f);

    fx->setEffectType(18);
    fx->setXY(0.0f, 0.0f);
    EXPECT_EQ(fx->depthTarget, 0.0f);  // 600 frames of delay
    fx->setXY(1.0f, 1.0f);
    // The delay is 600 frames less the depth, so the far corner has a depth of about 588.8 and a
    // delay of about 11.2.
    EXPECT_NEAR(600.0f - fx->depthTarget, 11.2f, 0.1f);
    EXPECT_EQ(fx->wet, 0.5f);

    fx->setEffectType(14);
    fx->setXY(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(fx->drive, 4.666f);
    EXPECT_EQ(fx->filterFrequency, 1.0f);
}

TEST_F(MasterEffectTest, LooperForwardStartsAtTheLastHalfBeat) {
    fx->setEffectType(5);
    numberHistory();
    // The history index and the beat phase are set before the press, because setON() measures back
    // from them to find where the loop starts.
    fx->historyIndex = 50000;
    engine->beatPhaseBegin = 0.75;
    fx->setXY(0.0f, 0.0f);
    fx->setON(true);
    // At phase 0.75 the last half beat was a quarter beat ago, 6000 frames. Those frames are
    // copied from history, and the remaining 18000 of the loop are captured as they arrive.
    EXPECT_EQ(fx->phaseOffset, kBeat / 4);
    EXPECT_EQ(fx->loopLength, kBeat);
    EXPECT_EQ(fx->beatLength, kBeat);
    EXPECT_TRUE(fx->capturing);
    EXPECT_EQ(fx->captureRemaining, kBeat - kBeat / 4);
    EXPECT_EQ(fx->position, kBeat / 4);
    EXPECT_EQ(fx->captureIndex, kBeat / 4);
    EXPECT_EQ(fx->beatCounter, kBeat / 4);
    // The copy begins at history frame 50000 - 6000 = 44000 and ends with 49999, the frame just
    // before the press. Playback goes on at 6000, right behind it.
    EXPECT_EQ(fx->loopBuffer[0].left, float(50000 - kBeat / 4));
    EXPECT_EQ(fx->loopBuffer[kBeat / 4 - 1].left, 49999.0f);
}

TEST_F(MasterEffectTest, LooperReversedCopiesThePreviousBeatWhole) {
    fx->setEffectType(5);
    numberHistory();
    fx->historyIndex = 10000;  // the copy wraps round the start of the history
    engine->beatPhaseBegin = 0.25;
    fx->setXY(0.0f, 0.6f);
    fx->setON(true);
    EXPECT_EQ(fx->direction, -1);
    // Playing backwards needs the loop's end at once, so nothing can be left to capture. The last
    // complete beat is copied instead.
    EXPECT_FALSE(fx->capturing);
    // Position counts downwards from 0 when reversed, so a quarter beat in is -6000, while
    // beatCounter still counts up.
    EXPECT_EQ(fx->position, -kBeat / 4);
    EXPECT_EQ(fx->beatCounter, kBeat / 4);
    // The beat started 6000 frames before the press and the copied one 24000 before that: 10000 -
    // 30000 = -20000, brought into the ring by adding its length. The last frame copied is 3999.
    // Wrapping with the mask needs a ring length that is a power of two.
    const int start = 10000 - kBeat - kBeat / 4 + QBMFX::kRingLength;
    EXPECT_EQ(fx->loopBuffer[0].left, float(start));
    EXPECT_EQ(fx->loopBuffer[kBeat - 1].left, float((start + kBeat - 1) & QBMFX::kRingMask));
}

TEST_F(MasterEffectTest, LooperLengthChangeCrossfadesAndRephasesToTheBeat) {
    engine->beatPhaseBegin = 0.0;
    fx->setEffectType(5);
    fx->setON(true);
    // Position and beat counter are made to differ, to show which of them the new loop is placed
    // by.
    fx->position = 5000;
    fx->beatCounter = 20000;
    fx->setXY(0.8f, 0.0f);  // exponent 4: 1/8 beat
    EXPECT_EQ(fx->lengthExponent, 4);
    EXPECT_EQ(fx->loopLength, kBeat / 8);
    EXPECT_TRUE(fx->crossfade);
    EXPECT_EQ(fx->crossfadeIndex, 5000);
    EXPECT_EQ(fx->crossfadeCountdown, 16);
    // The place comes from the beat counter, not the old position, so the shorter loop stays on
    // the beat: 20000 % 3000 = 2000. The old position, 5000, is kept in crossfadeIndex for the
    // 16-frame blend that hides the jump.
    EXPECT_EQ(fx->position, 20000 % (kBeat / 8));

    fx->setXY(0.8f, 0.9f);  // reversed
    EXPECT_EQ(fx->direction, -1);
    EXPECT_EQ(fx->position, -(20000 % (kBeat / 8)));
}

TEST_F(MasterEffectTest, PitchLooperSpeedsUpOnlyAfterCapturing) {
    fx->setEffectType(6);
    fx->setXY(0.3f, 1.0f);
    fx->setON(true);
    EXPECT_EQ(fx->lengthExponent, 2);
    EXPECT_EQ(fx->depth, float(kBeat / 2));
    // This type keeps its loop length in depth and its speed in lfoRate. The speed stays at 1
    // during capture even with Y at the top, as faster reading would run past the frames captured
    // so far.
    EXPECT_EQ(fx->lfoRate, 1.0f);
    fx->setXY(0.3f, 1.0f);
    EXPECT_EQ(fx->lfoRate, 1.0f);
    // Ends the capture by hand instead of rendering half a beat. The next move may then raise the
    // speed, here to about 2.
    fx->capturing = false;
    fx->setXY(0.3f, 0.7f);
    EXPECT_FLOAT_EQ(fx->lfoRate, 1.0f + 3.333f * 0.3f);
}

TEST_F(MasterEffectTest, VinylSlowsDownThenScratches) {
    fx->setEffectType(7);
    fx->position = 4321;
    fx->setXY(0.0f, 0.5f);
    fx->setON(true);
    // The speed falls by this much per frame, so a record at full speed stops after about 1 /
    // 0.000173 = 5780 frames. At X = 1 the step is 0.000013, which takes about 77000.
    EXPECT_FLOAT_EQ(fx->vinylDeceleration, -0.000173f);
    EXPECT_EQ(fx->vinylBase, 4321.0f);
    EXPECT_EQ(fx->vinylCountdown, 60000);

    // Stands for the place the record has reached. Moving Y by 0.04 leaves the stop running; going
    // on to 0.6 takes hold of the record.
    fx->vinylPosition = 800.0f;
    fx->setXY(0.0f, 0.54f);  // a small move does not interrupt the stop
    EXPECT_NE(fx->vinylDeceleration, 0.0f);

    fx->vinylCountdown = 59000;  // 1000 frames recorded since the press
    fx->setXY(0.0f, 0.6f);
    EXPECT_EQ(fx->vinylDeceleration, 0.0f);
    EXPECT_EQ(fx->vinylSpeed, 0.0f);
    // The scratch starts from where the record was, 800. filter1.LP starts at the same value, so
    // the smoothed position does not leap from an old one.
    EXPECT_EQ(fx->vinylGrabBase, 800.0f);
    EXPECT_EQ(fx->filter1.LP, 800.0f);
    // The countdown has gone from 60000 to 59000, so 1000 frames exist since the press and the
    // target may not lie beyond them.
    EXPECT_EQ(fx->vinylTarget, 1000.0f);  // never ahead of the recording

    fx->setON(false);
    fx->setXY(1.0f, 0.5f);
    fx->setON(true);
    EXPECT_FLOAT_EQ(fx->vinylDeceleration, -0.000013f);
}

TEST_F(MasterEffectTest, ClearStateClearsTheCurrentTypesMaterial) {
    fx->setEffectType(5);
    numberHistory();
    std::fill(std::begin(fx->loopBuffer), std::end(fx->loopBuffer), Stereo32{1.0f, 1.0f});
    fx->historyIndex = 77;
    fx->clearState();
    EXPECT_TRUE(silent(std::begin(fx->historyRing), std::end(fx->historyRing)));
    EXPECT_TRUE(silent(std::begin(fx->loopBuffer), std::end(fx->loopBuffer)));
    EXPECT_EQ(fx->historyIndex, 0);

    fx->setEffectType(16);
    std::fill(std::begin(fx->flangerRing), std::end(fx->flangerRing), Stereo32{1.0f, 1.0f});
    // Every filter is marked, but type 16 clears only what it uses: filter4 loses its memory and
    // keeps its D, and filter1 keeps its marks.
    dirtyFilters();
    fx->clearState();
    EXPECT_TRUE(silent(std::begin(fx->flangerRing), std::end(fx->flangerRing)));
    EXPECT_EQ(fx->filter4.HP, 0.0f);
    EXPECT_EQ(fx->filter4.D, 1.8f);
    EXPECT_EQ(fx->filter1.LP, 0.5f);

    fx->setEffectType(14);
    dirtyFilters();
    fx->clearState();
    EXPECT_EQ(fx->clipFilters[7].LP, 0.0f);
    EXPECT_EQ(fx->clipFilters[7].F, 0.4785f);

    fx->setEffectType(21);
    dirtyFilters();
    fx->phaserFeedbackL = fx->phaserFeedbackR = 0.3f;
    fx->sampleCounter = 40;
    fx->clearState();
    // The marks are all positive and cannot cancel out, so a sum of 0 means that each value is 0.
    EXPECT_EQ(fx->filter1.LP + fx->filter2.LP + fx->filter3.LP + fx->filter4.LP, 0.0f);
    EXPECT_EQ(fx->phaserFeedbackL + fx->phaserFeedbackR, 0.0f);
    EXPECT_EQ(fx->sampleCounter, 0);
}

TEST(MasterEffectNames, NumberedByType) {
    EXPECT_EQ(mfxNames[0], "Off");
    EXPECT_EQ(mfxNames[17], "Flanger 180°");
    EXPECT_EQ(mfxNames[22], "AutoPan");
}

// A released delay or reverb whose lines are silent leaves the bus as it is
// without processing; the bus, and what the next press meets, is what
// processing gives. The second effect is kept from ever resting.
TEST(MasterEffectRest, ReleasedAndSilentMatchesProcessing) {
    auto engine = test::makeEffectTestEngine();
    for (int type : {1, 2, 3, 4}) {
        SCOPED_TRACE(type);
        auto resting = std::make_unique<QBMFX>(engine.get());
        auto working = std::make_unique<QBMFX>(engine.get());
        for (QBMFX* fx : {resting.get(), working.get()}) {
            fx->setEffectType(type);
            fx->setXY(0.6f, 0.7f);
        }
        const int block = 1000;
        std::vector<Stereo32> a(block), b(block);
        bool rested = false;
        // The second round presses the pad again after a rest, which shows whether the resting
        // effect kept its place while it skipped the work.
        for (int round = 0; round < 2; ++round) {
            for (int n = 0; n < 30; ++n) {
                // Each round presses at block 0, releases at 2, kills the tails at 4 and ends the
                // input at 16. The effect must therefore come to rest while the dry bus still
                // plays.
                if (n == 0 || n == 2) {
                    for (QBMFX* fx : {resting.get(), working.get()}) fx->setON(n == 0);
                }
                if (n == 4) {
                    for (QBMFX* fx : {resting.get(), working.get()}) {
                        fx->clearState();  // the tails die at once
                        // filter2 is emptied as well, so that no memory in it keeps the tail
                        // sounding.
                        clearFilter(fx->filter2);
                    }
                }
                for (int k = 0; k < block; ++k) {
                    // the dry bus plays on past the release, then stops
                    const float x = n < 16 ? 0.3f * std::sin(0.03f * float(k + n * block)) : 0.0f;
                    a[size_t(k)] = b[size_t(k)] = Stereo32{x, 0.5f * x};
                }
                // Resetting the count of silent frames before each block keeps this effect from
                // reaching the length at which it would rest.
                working->silentFrames = 0;
                resting->process(a.data(), block);
                working->process(b.data(), block);
                rested = rested || resting->restingType == type;
                // Compares bit for bit, which is stricter than ==: even 0.0 against -0.0 would
                // fail.
                ASSERT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(Stereo32))) << round << " " << n;
            }
        }
        // Without this the test would pass even if the first effect had never rested and both had
        // simply processed every block.
        EXPECT_TRUE(rested);
        // Resting must still move the LFO, write index and delay on as processing does, or the
        // next press would sound different.
        EXPECT_EQ(resting->lfoPhase, working->lfoPhase);
        EXPECT_EQ(resting->delayWrite, working->delayWrite);
        EXPECT_EQ(resting->delayCurrent, working->delayCurrent);
    }
}

}  // namespace
}  // namespace tonvaro
