/*
 * Plays notes through a VoiceSession and checks the sound at two points: `voices`, the raw voice
 * signal with two samples per frame, and `output`, the finished signal at the engine rate. A test
 * sets up a part by parameter number, plays, renders in stretches, then inspects the buffers or
 * the voice record. Renders append to the buffers, so a test that wants only later sound clears
 * them first. Starts, ends and envelopes move on a grid of about one point per 32 frames, so
 * timing is checked in grid points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/QBParameters.h"
#include "tests/engine/render/VoiceSession.h"
#include "tests/support/AllocationCounter.h"

namespace tonvaro {
namespace {

using test::VoiceSession;

constexpr double kRates[] = {44100, 48000};

TEST(VoiceRenderer, EverySynthesizerTypeSoundsStaysBoundedAndEndsAfterItsRelease) {
    // Pins the table's size, so that an empty or shortened list cannot let the loops below pass
    // without playing anything.
    ASSERT_EQ(synthNames().size(), 83u);
    for (const double rate : kRates) {
        for (const auto& [type, name] : synthNames()) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, type " << type << " " << name);
            VoiceSession s(rate);
            s.useType(type, 0.5f, 0.5f);
            s.envelope(0.1f, 0.3f, 0.7f, 0.1f);  // 40 ms attack and release
            ASSERT_NE(s.play(60, 100), nullptr);
            const auto held = uint64_t(0.15 * rate);
            s.render(held);
            s.release(60);
            // The release lasts 4 * 0.1² = 0.04 s, so 0.1 s leaves 60 ms for the record to come
            // free and for the last 512 frames (1024 voice samples) to be pure silence.
            s.render(uint64_t(0.1 * rate));

            EXPECT_TRUE(test::allFinite(s.voices));
            EXPECT_TRUE(test::allFinite(s.output));
            // Two full super-saws (seven phases each) reach about ±8 before the
            // velocity law (0.37 here); a runaway would go far beyond.
            EXPECT_LT(test::peakOf(s.voices), 4.0f);
            // Measured over the held time only; the silence after the release would pull the level
            // down.
            EXPECT_GT(test::rmsOf(s.output, 0, held), 0.005);
            EXPECT_EQ(s.e().voicesBusy(), 0);
            EXPECT_EQ(test::peakOf(s.voices, s.voices.size() - 1024), 0.0f);  // the last span is silent
        }
    }
}

TEST(VoiceRenderer, SawAtNote69HasItsFundamentalAt440Hz) {
    for (const double rate : kRates) {
        SCOPED_TRACE(rate);
        VoiceSession s(rate);
        s.useType(0);  // "SAW"
        s.play(69);
        s.render(uint64_t(rate / 2));
        // The first 2048 values are skipped to keep the attack out of the measurement. Getting 440
        // Hz at both rates shows that the oscillator's step follows the engine rate.
        EXPECT_NEAR(test::zeroCrossingFrequency(s.output, rate, 2048), 440.0, 0.1);
    }
}

TEST(VoiceRenderer, ANoteStartsOnTheFirstGridPointOfItsStretch) {
    struct Case {
        uint32_t span;
        float points;           // grid points per stretch
        int32_t firstSample;    // oversampled sample of point 1
    };
    // About one point per 32 frames, at least one; a 4100-frame stretch has 128.
    for (const Case c : {Case{8, 1, 16}, Case{512, 16, 64}, Case{4100, 128, 64}}) {
        SCOPED_TRACE(c.span);
        VoiceSession s;
        s.useType(4);  // "SuperSAW": its random phases sound from the first sample
        one_voice* voice = s.play(60);
        // Two stretches are needed for the 8-frame case: its single point falls at sample 16,
        // which is already the first sample of the second stretch.
        s.render(2 * c.span, c.span);
        EXPECT_EQ(s.e().kEU, c.points);
        EXPECT_EQ(s.e().iEU, uint32_t(c.points));
        EXPECT_EQ(voice->envelopeOffsetON, 1);
        const auto sounding = std::find_if(s.voices.begin(), s.voices.end(), [](float x) { return x != 0; });
        EXPECT_EQ(sounding - s.voices.begin(), c.firstSample);
    }
}

TEST(VoiceRenderer, AStartOnTheLastPointSoundsFromTheNextStretchAndAnEarlierEndWaitsForIt) {
    VoiceSession s;
    s.useType(4);
    one_voice* voice = s.play(60, 500);  // point 16 of 16
    // Frame 500 / 32 = 15.6 goes up to point 16, and 16 * 64 samples = 1024, the very end of this
    // stretch. Frame 100 alone would end the note well before that, so the end has to be held back
    // to the start's point.
    voice->noteEndOffset = 100;          // an end scheduled before the start
    voice->noteEndType = 2;
    s.render(512);
    EXPECT_EQ(voice->envelopeOffsetON, 16);
    EXPECT_EQ(voice->envelopeOffsetOFF, 16);
    EXPECT_EQ(voice->sampleStartOffset, 1024);
    EXPECT_EQ(test::peakOf(s.voices), 0.0f);
    s.render(512);
    EXPECT_NE(s.voices[1024], 0.0f);  // the next stretch, from its first sample, fading
    EXPECT_FALSE(voice->on);
}

TEST(VoiceRenderer, AttackZeroStartsAtFullLevelInTheDecayStage) {
    VoiceSession s;
    s.useType(0);
    s.envelope(0, 0.5f, 0.25f, 0);
    one_voice* voice = s.play(60);
    s.render(512);
    EXPECT_EQ(voice->adsrEnv.ADSR, 2);
    // With sustain 0.25 the decay falls from 1 over a range of 0.75. The bound of 0.97 means that
    // hardly any of that range is gone at the first point.
    EXPECT_GT(s.e().adsrEnv[1], 0.25f + 0.96f * 0.75f);

    s.envelope(0.2f, 0.5f, 0.25f, 0);  // 0.16 s
    voice = s.play(62);
    s.render(512);
    EXPECT_EQ(voice->adsrEnv.ADSR, 1);
    // The attack spans 4 * 0.2² = 0.16 s, or 7680 frames, and point 1 lies only some 32 frames in,
    // so the level must still be near zero.
    EXPECT_LT(s.e().adsrEnv[1], 0.1f);
}

TEST(VoiceRenderer, ExtremeEnvelopeTimesStayFiniteAndTheNoteEndsAfterItsRelease) {
    struct Case {
        const char* name;
        float attack, decay, release;
        bool ampEG;
        double endsWithin;  // seconds after the note-off
    };
    // A time of 1 means 4 * 1² = 4 s, so in the "longest" cases the note-off after 0.5 s arrives
    // while the attack is still running.
    const Case cases[] = {
        {"zero times", 0, 0, 0, true, 0.05},
        {"zero times, gate only", 0, 0, 0, false, 0.05},
        {"longest attack and decay", 1, 1, 0.1f, true, 0.1},
        {"longest, gate only", 1, 1, 1, false, 0.05},  // without Amp EG the release only shapes the filter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoiceSession s;
        s.useType(0);
        s.set(15, 1);  // the ADSR drives the filter too
        s.set(14, 1);
        s.envelope(c.attack, c.decay, 0.5f, c.release, c.ampEG);
        s.play(60);
        s.render(24000);
        EXPECT_GT(test::rmsOf(s.output), 0.001);
        s.release(60, 100);
        // The extra 512 frames cover the note-off's own offset of 100 frames and the rounding to
        // the grid.
        s.render(uint64_t(c.endsWithin * 48000) + 512);
        EXPECT_EQ(s.e().voicesBusy(), 0);
        EXPECT_TRUE(test::allFinite(s.voices));
    }
}

TEST(VoiceRenderer, AQuickFadeTakesAbout200FramesAtAnyRate) {
    std::vector<int> fadeFrames;
    for (const double rate : {44100.0, 96000.0}) {
        SCOPED_TRACE(rate);
        VoiceSession s(rate);
        s.useType(3);  // "SINE+FM" without modulation: a steady sine
        s.play(69);
        s.render(4096);
        // Makes index 0 of `voices` the first sample of the render that holds the fade.
        s.clear();
        s.e().stopVoiceWithNoteFast(69, 100, 0);
        s.render(1024);
        const auto last = std::find_if(s.voices.rbegin(), s.voices.rend(), [](float x) { return x != 0; });
        // Distance from the buffer's start to just past the last sounding sample, halved from
        // voice samples to frames, less the 100 frames before the stop takes effect.
        fadeFrames.push_back(int(s.voices.rend() - last) / 2 - 100);
        EXPECT_EQ(s.e().voicesBusy(), 0);
    }
    EXPECT_GE(fadeFrames[0], 180);
    EXPECT_LE(fadeFrames[0], 260);
    EXPECT_NEAR(fadeFrames[1], fadeFrames[0], 2);  // the same grid points at both rates
}

TEST(VoiceRenderer, GlideReachesTheNewNoteAfterTwiceTheGlideSquared) {
    VoiceSession s;
    s.useType(0);
    s.set(24, 0.5f);  // 0.5 s
    s.play(60);
    s.render(512);
    one_voice* voice = s.play(67);
    // The glide is kept as a distance from the new note: 60 - 67 = -7 semitones, moving up to 0.
    // Half of the 24000 frames leaves -3.5, and 25000 in total is just past the end.
    EXPECT_EQ(voice->notePortamento, -7.0f);
    s.render(12000);
    EXPECT_NEAR(voice->notePortamento, -3.5f, 0.1f);
    s.render(13000);
    EXPECT_EQ(voice->notePortamento, 0.0f);
    s.clear();
    s.render(24000);
    EXPECT_NEAR(test::zeroCrossingFrequency(s.output, 48000), 440.0 * std::exp2(-2.0 / 12.0), 0.1);
}

TEST(VoiceRenderer, RenderingAllocatesNothing) {
    VoiceSession s;
    const int types[] = {0, 1, 2, 4, 5, 11, 17, 21, 29, 40, 56, 73, 77, 81, 82};
    for (int p = 0; p < int(std::size(types)); ++p) {
        s.useType(types[p], 0.4f, 0.6f, p);
        s.set(15, float(p % 18), p);
        s.set(13, 0.7f, p);
        // Filter types run from 0 to 14 over the parts, and the value here steps through 1, 7, ...
        // 49 before it repeats at part 9.
        s.set(16, float(1 + 6 * p % 54), p);  // a modulator of every target somewhere
        s.set(18, 0.5f, p);
    }
    // Setup, a first render and the buffer reservation come before the counter, so that only
    // playing, releasing and rendering are counted.
    s.render(512);
    s.reserve(48000);

    test::AllocationCounter allocations;
    for (int p = 0; p < int(std::size(types)); ++p) {
        s.play(60, 10 * p, p);
        s.play(64, 20 * p, p);
    }
    // Note offsets reach 20 * 14 = 280 frames, so some starts fall beyond the first 256-frame
    // stretch.
    s.render(24000, 256);
    for (int p = 0; p < int(std::size(types)); ++p) s.release(60, 0, p);
    s.render(24000, 4100);
    EXPECT_EQ(allocations.count(), 0u);
}

TEST(VoiceRenderer, BrokenParameterValuesNeverReachTheOutputNorOutliveTheirFix) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        int parameter;
        float broken, fixed;
    };
    const Case cases[] = {
        {"cutoff", 12, kNaN, 0.8f},    {"resonance", 13, kNaN, 0.5f},   {"sustain", 9, kNaN, 1.0f},
        {"pitch", 4, kNaN, 0.0f},      {"huge pitch", 4, 1e30f, 0.0f}, {"pulse width", 2, kNaN, 0.3f},
        {"glide", 24, kNaN, 0.0f},     {"edit 2", 3, kNaN, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoiceSession s;
        s.useType(0);
        s.set(15, 2);  // "LP Softclip"
        s.envelope(0, 0.3f, 0.8f, 0.1f);
        s.set(c.parameter, c.broken);
        s.play(60);
        s.render(8192);
        EXPECT_TRUE(test::allFinite(s.voices));
        EXPECT_TRUE(test::allFinite(s.output));

        // The repair comes before the release and the next note, so a NaN left behind in the part
        // or in a reused record would show in the second note.
        s.set(c.parameter, c.fixed);
        s.release(60);
        s.render(8192);
        s.clear();
        s.play(60);
        s.render(8192);
        EXPECT_TRUE(test::allFinite(s.output));
        // Index 8192 is the middle of the 16384 voice samples, so the new note must still be
        // sounding well after its start.
        EXPECT_GT(test::rmsOf(s.voices, 8192), 0.01);
    }
}

TEST(VoiceRenderer, VoicesThatCannotSoundFreeTheirRecords) {
    // Unused types (83-255) render nothing; a factory sample without a loaded bank has no data.
    for (const int type : {83, 255, 0x100 + 36}) {
        SCOPED_TRACE(type);
        VoiceSession s;
        s.useType(type);
        s.set(25, 1);  // polyphonic
        // Far more notes than there are voices: records that stayed taken would show as a refused
        // note or in the busy count.
        for (int i = 0; i < 3 * kVoices; ++i) {
            ASSERT_NE(s.play(36 + i % 48), nullptr) << i;
            s.render(64);
        }
        EXPECT_EQ(s.e().voicesBusy(), 0);
        EXPECT_EQ(test::peakOf(s.output), 0.0f);
    }
}

}  // namespace
}  // namespace tonvaro
