/*
 * Checks a send effect by its fields more than by its sound: a test selects a type, sets the edit
 * amount and reads back the delay offset, coefficients and reverb settings that follow. Tempo and
 * sample rate are changed on the engine, and the effect takes them up when tempoChanged or
 * sampleRateChanged is called. Clearing is tested by filling the lines with a nonzero value and
 * looking at which ones come back silent. The rest test renders audio through two equal effects,
 * one of which may skip silent blocks, and compares them byte for byte.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/render/QBSFX.h"
#include "tests/engine/render/EffectTestEngine.h"

namespace tonvaro {
namespace {

class SendEffectTest : public ::testing::Test {
protected:
    // Declared before the effect, which keeps a raw pointer to it: members are destroyed in
    // reverse order, so the engine outlives its user.
    std::unique_ptr<QBDSP> engine = test::makeEffectTestEngine();
    std::unique_ptr<QBSFX> fx = std::make_unique<QBSFX>(engine.get());

    // Puts 0.5 into the rings, the reverb lines and one state of each filter, so that a later
    // silence check can pass only if something cleared them.
    void fillLines() {
        std::fill(std::begin(fx->delayRingA), std::end(fx->delayRingA), 0.5f);
        std::fill(std::begin(fx->delayRingB), std::end(fx->delayRingB), 0.5f);
        std::fill(std::begin(fx->flangerRing), std::end(fx->flangerRing), Stereo32{0.5f, 0.5f});
        fx->filter1.LP = fx->filter2.BP = 0.5f;
        for (auto& line : fx->reverb.lines) std::fill(std::begin(line), std::end(line), 0.5f);
        auto& tap = fx->gverb->tapLine.buffer;
        std::fill(tap.begin(), tap.end(), 0.5f);
    }
    static bool silent(const float* begin, const float* end) {
        return std::all_of(begin, end, [](float v) { return v == 0.0f; });
    }
    bool ringASilent() const { return silent(std::begin(fx->delayRingA), std::end(fx->delayRingA)); }
    bool ringBSilent() const { return silent(std::begin(fx->delayRingB), std::end(fx->delayRingB)); }
    bool flangerSilent() const {
        return std::all_of(std::begin(fx->flangerRing), std::end(fx->flangerRing),
                           [](Stereo32 f) { return f.left == 0.0f && f.right == 0.0f; });
    }
    bool reverbSilent() const { return silent(&fx->reverb.lines[0][0], &fx->reverb.lines[0][0] + 16384); }
    bool gverbSilent() const {
        const auto& tap = fx->gverb->tapLine.buffer;
        return std::all_of(tap.begin(), tap.end(), [](float v) { return v == 0.0f; });
    }
};

TEST_F(SendEffectTest, ConstructionDefaults) {
    EXPECT_EQ(fx->engine, engine.get());
    EXPECT_EQ(fx->type, 0);
    EXPECT_EQ(fx->feedback, 0.0f);
    EXPECT_EQ(fx->writeIndex, 0);
    EXPECT_EQ(fx->reverb.sampleRate, 48000);
    ASSERT_NE(fx->gverb, nullptr);
    EXPECT_EQ(fx->gverb->rate, 48000);
    EXPECT_EQ(fx->gverb->roomSize, 50.0f);
    EXPECT_EQ(fx->gverb->revTime, 1.5f);
    EXPECT_TRUE(ringASilent());
    EXPECT_TRUE(ringBSilent());
}

TEST_F(SendEffectTest, DelaysFollowTheTempo) {
    struct Case {
        int type;
        int delay;  // at 120 BPM, 48000 Hz, quarter-note beat
    };
    // A quarter note is 24000 frames here, and type 1 adds 43: 24000 + 43 = 24043. At 60 BPM the
    // beat doubles but the 43 does not, giving 48043 below.
    for (Case c : {Case{1, 24043}, Case{2, 11984}, Case{3, 17909}, Case{4, 5984}, Case{5, 3000}}) {
        fx->setEffectType(c.type);
        // The offset is the ring length minus the delay, so adding it to a position and wrapping
        // at the ring length lands that many frames back without a negative index.
        EXPECT_EQ(fx->delayOffset, QBSFX::kDelayRingLength - c.delay) << "type " << c.type;
        EXPECT_EQ(fx->filter1.F, 0.8196131f);
        EXPECT_EQ(fx->filter1.D, 1.21f);
    }
    fx->setEffectType(1);
    fillLines();
    engine->currentTempo = 60.0;
    fx->tempoChanged();
    EXPECT_EQ(fx->delayOffset, QBSFX::kDelayRingLength - 48043);
    EXPECT_FALSE(ringASilent());  // the echoes jump, they are not cleared
}

TEST_F(SendEffectTest, EditControlsEachType) {
    fx->setEffectType(2);
    fx->setEdit(0.0f);
    EXPECT_EQ(fx->feedback, 0.0f);
    fx->setEdit(1.0f);
    EXPECT_FLOAT_EQ(fx->feedback, 0.95f);
    fx->setEdit(3.0f);  // outside the range: the feedback must stay below 1
    EXPECT_FLOAT_EQ(fx->feedback, 0.95f);
    EXPECT_EQ(fx->edit, 1.0f);

    fx->setEffectType(8);
    fx->setEdit(0.0f);
    EXPECT_EQ(fx->gverb->roomSize, 4.0f);
    // The edit amount survives a change of type and is applied to the new one: type 9 starts at
    // the 0 set for type 8, and type 10 below at the 1 set for type 9.
    fx->setEffectType(9);
    EXPECT_EQ(fx->gverb->revTime, 1.0f);
    fx->setEdit(1.0f);
    EXPECT_EQ(fx->gverb->revTime, 3.0f);
    fx->setEffectType(10);
    EXPECT_FLOAT_EQ(fx->gverb->networkDamping, 0.1f);
    EXPECT_EQ(fx->gverb->revTime, 10.0f);

    fx->setEffectType(7);
    fx->setEdit(0.5f);
    EXPECT_FLOAT_EQ(fx->reverb.decay, 0.48f);

    fx->setEffectType(11);
    fx->setEdit(1.0f);
    EXPECT_FLOAT_EQ(fx->lfoDepth, 19.0f);
    EXPECT_FLOAT_EQ(fx->feedback, 0.85f);
    EXPECT_FLOAT_EQ(fx->lfoRate, 4.15f / 48000.0f);
    fx->setEffectType(12);
    EXPECT_FLOAT_EQ(fx->lfoDepth, 30.0f);
    EXPECT_FLOAT_EQ(fx->feedback, 0.9f);
}

TEST_F(SendEffectTest, GVerbTypesSetTheirRoom) {
    fx->setEffectType(8);
    EXPECT_EQ(fx->gverb->earlyLevel, 0.1f);
    EXPECT_EQ(fx->gverb->tailLevel, 1.0f);
    EXPECT_FLOAT_EQ(fx->gverb->inputDamper.damping, 0.2f);
    EXPECT_FLOAT_EQ(fx->reverb.decay, 0.0668f);
    EXPECT_FLOAT_EQ(fx->filter1.D, 1.4f);
    fx->setEffectType(10);
    EXPECT_EQ(fx->gverb->tailLevel, 0.39810717f);
    // For type 10 the edit moves damping and reverb time in opposite directions, 0.5 and 5 at zero
    // against 0.1 and 10 at one, while the room stays at 149.
    fx->setEdit(0.0f);
    EXPECT_EQ(fx->gverb->roomSize, 149.0f);
    EXPECT_FLOAT_EQ(fx->gverb->networkDamping, 0.5f);
    EXPECT_EQ(fx->gverb->revTime, 5.0f);
}

TEST_F(SendEffectTest, ClearStateClearsTheCurrentTypesLines) {
    fx->setEffectType(1);
    fillLines();
    fx->clearState();
    EXPECT_TRUE(ringASilent());
    EXPECT_TRUE(ringBSilent());
    EXPECT_EQ(fx->filter1.LP, 0.0f);
    // Only the filter's state is cleared; its coefficient must survive, as the type is not set
    // again after a clear.
    EXPECT_EQ(fx->filter1.F, 0.8196131f);
    EXPECT_FALSE(flangerSilent());

    fx->setEffectType(9);
    fillLines();
    fx->clearState();
    EXPECT_TRUE(gverbSilent());
    EXPECT_TRUE(reverbSilent());
    EXPECT_EQ(fx->filter2.BP, 0.0f);
    EXPECT_FALSE(ringASilent());

    fx->setEffectType(12);
    // Refilled because the clear for type 9 left the reverb silent, which would fail the check
    // that type 12 leaves it alone.
    fillLines();
    fx->clearState();
    EXPECT_TRUE(flangerSilent());
    EXPECT_FALSE(reverbSilent());

    fillLines();
    fx->setEffectType(12);  // unchanged: nothing happens
    EXPECT_FALSE(flangerSilent());
}

TEST_F(SendEffectTest, RateChangeRecreatesTheGVerbRecordOnlyForANewRate) {
    // An unchanged address means the record was kept, as the engine still runs at the 48000 it was
    // built for.
    const ty_gverb* before = fx->gverb.get();
    fx->sampleRateChanged();
    EXPECT_EQ(fx->gverb.get(), before);

    test::setTestRate(*engine, 96000.0f);
    fx->sampleRateChanged();  // whatever the type: a GVerb type chosen later finds its lines ready
    EXPECT_EQ(fx->gverb->rate, 96000);
    // Integer arithmetic gives 14400000 / 340 + 1000 = 43352 frames. The largest room in these
    // tests, 149, needs about 96000 * 149 * 0.00294 = 42054 in this line, so it fits.
    EXPECT_EQ(fx->gverb->networkLines[0].buffer.size(), std::size_t(96000 * 150 / 340 + 1000));
    fx->setEffectType(9);
    EXPECT_EQ(fx->gverb->networkLengths[0], std::lround(96000.0f * 50.0f * 0.00294f));

    // A rate of zero is ignored: the record for 96000 stays in use.
    test::setTestRate(*engine, 0.0f);
    fx->sampleRateChanged();
    EXPECT_EQ(fx->gverb->rate, 96000);
}

// The new record starts from the construction settings; the GVerb type in use
// must not run on them until the next tempo change.
TEST_F(SendEffectTest, ARebuiltGVerbRecordKeepsTheTypesSettings) {
    fx->setEffectType(10);
    fx->setEdit(1.0f);
    test::setTestRate(*engine, 44100.0f);
    fx->sampleRateChanged();
    EXPECT_EQ(fx->gverb->rate, 44100);
    // A new record starts with a room of 50 and a reverb time of 1.5, so 149 and 10 show that the
    // type and the edit were applied again.
    EXPECT_EQ(fx->gverb->roomSize, 149.0f);
    EXPECT_EQ(fx->gverb->revTime, 10.0f);
    EXPECT_FLOAT_EQ(fx->gverb->networkDamping, 0.1f);
    EXPECT_EQ(fx->gverb->tailLevel, 0.39810717f);
}

TEST(SendEffectNames, NumberedByType) {
    EXPECT_EQ(sfxNames[0], "Off");
    EXPECT_EQ(sfxNames[9], "Hall");
    EXPECT_EQ(sfxNames[12], "Flanger \u2212");
}

// Silence into a delay or reverb whose lines are silent skips the work; the
// return, and what a later send meets, is what processing it gives. The
// second effect is kept from ever resting.
TEST(SendEffectRest, SilenceAtRestMatchesProcessing) {
    auto engine = test::makeEffectTestEngine();
    for (int type : {1, 5, 7, 8, 9, 10}) {
        SCOPED_TRACE(type);
        auto resting = std::make_unique<QBSFX>(engine.get());
        auto working = std::make_unique<QBSFX>(engine.get());
        for (QBSFX* fx : {resting.get(), working.get()}) {
            fx->setEffectType(type);
            fx->setEdit(0.7f);
        }
        const int block = 1500;  // 40 blocks wrap the GVerb's lines
        std::vector<float> send(block);
        std::vector<Stereo32> a(block), b(block);
        bool rested = false;
        // The second round sends a burst at twice the frequency after 40 blocks of silence, so the
        // wake from rest is compared as well.
        for (int round = 0; round < 2; ++round) {
            for (int k = 0; k < block; ++k) send[size_t(k)] = 0.4f * std::sin(0.05f * float(k * (round + 1)));
            for (int n = 0; n < 41; ++n) {
                if (n == 1) {
                    std::fill(send.begin(), send.end(), 0.0f);
                    resting->clearState();  // the tails die at once
                    working->clearState();
                }
                working->silentFrames = 0;
                resting->process(send.data(), a.data(), block);
                working->process(send.data(), b.data(), block);
                // Without this the test would also pass if the shortcut was never taken.
                rested = rested || resting->restingType == type;
                ASSERT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(Stereo32))) << round << " " << n;
            }
        }
        EXPECT_TRUE(rested);
        EXPECT_EQ(working->restingType, -1);
    }
}

}  // namespace
}  // namespace tonvaro
