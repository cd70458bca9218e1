/*
 * Checks how starting a note on a part that plays from the sound bank fills in the voice's pcm
 * state: sample bounds, loop, start position, pitch, gain and rate. Each case builds an engine and
 * a fixture bank, sets up part 0, plays one note and reads voice 0. Part types from 0x100 pick
 * single samples here, and 0x8000 picks an instrument that chooses its sample by note. Types the
 * bank can't serve must leave the voice without data.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/QBDSP.h"
#include "engine/core/SoundBank.h"
#include "tests/engine/render/NoteTestEngine.h"
#include "tests/engine/store/SoundBankFixture.h"

namespace tonvaro {
namespace {

using test::makeNoteEngine;

struct BankVoice {
    std::unique_ptr<QBDSP> engine = makeNoteEngine();  // before the fixture hides the build's resources
    test::FixtureSoundBank bank;

    // Other part settings have to be made before this call, because the voice takes them when the
    // note starts. The returned reference points into the engine's voice and must not outlive this
    // object.
    const one_pcm_state& play(int type, int note, int editKnobs = 0) {
        one_part_param& part = engine->partRecord(0);
        part.partType = type;
        part.editKnobsMode = editKnobs;
        EXPECT_EQ(engine->playVoiceWithNote(note, 100, 0, 0), 0);
        return engine->tavVoice[0].pcm;
    }
    const one_sf_sample& sample(int index) const { return QBDSP::soundBank->samples()[size_t(index)]; }
    // The sample's rate relative to the engine's oversampled rate, scaled so that a ratio of 1
    // gives 65536.
    float rateCoeff(int rate) const { return float(rate) * engine->k1_SAMPLERATE_OVERSAMPLE * 65536.0f; }
};

// About 0.398, or 8 dB down.
const float kPresetGain = float(std::pow(10.0, -0.4));  // the group's attenuation 200

TEST(BankSoundStart, FactorySampleTakesItsZone) {
    struct Case {
        const char* name;
        int type, note, sample;
        float pitch, gain;
    };
    // Pitch is the distance from the root key in semitones. Note 67 over root 60 gives 7; note 60
    // on sample 1, with root 64 and a correction of -7 cents, gives 60 - 64 - 0.07 = -4.07. Gains
    // multiply, so the second case ends at about 0.398 * 0.631 = 0.251.
    const Case cases[] = {
        {"root key 60", 0x100, 67, 0, 7.0f, kPresetGain},
        {"the sample's root pitch and correction", 0x101, 60, 1, -4.07f, kPresetGain * float(std::pow(10.0, -0.2))},
        {"a key number counts from 60", 0x103, 62, 2, 2.0f, kPresetGain},
        {"the twin preset serves key low 2", 0x102, 64, 1, -0.07f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BankVoice v;
        const one_pcm_state& pcm = v.play(c.type, c.note);
        const one_sf_sample& s = v.sample(c.sample);
        EXPECT_EQ(pcm.data, QBDSP::soundBank->sampleData());
        EXPECT_EQ(pcm.sampleStart, s.start);
        EXPECT_EQ(pcm.sampleEnd, s.end);
        // With the edit knobs off, the region is the whole sample.
        EXPECT_EQ(pcm.regionStart, s.start);
        EXPECT_EQ(pcm.regionEnd, s.end);
        EXPECT_EQ(pcm.loopStart, s.loopStart);
        EXPECT_EQ(pcm.loopEnd, s.loopEnd);
        EXPECT_EQ(pcm.pos, s.start);
        EXPECT_NEAR(pcm.pitch, c.pitch, 1e-4);
        EXPECT_NEAR(pcm.gain, c.gain, 1e-6);
        EXPECT_FLOAT_EQ(pcm.coeff, v.rateCoeff(32000));
    }
}

TEST(BankSoundStart, MissingZoneOrSampleStaysSilent) {
    for (int type : {0x104, 0x105, 0x300, 0x7F00, 0x8001, 0x8100}) {
        SCOPED_TRACE(type);
        BankVoice v;
        const one_pcm_state& pcm = v.play(type, 60);
        // A missing sound is not a failed start: play() still expects voice 0. The voice just has
        // no data, an empty region and the neutral gain of 1.
        EXPECT_EQ(pcm.data, nullptr);
        EXPECT_EQ(pcm.regionEnd - pcm.regionStart, 0);
        EXPECT_EQ(pcm.gain, 1.0f);
    }
}

TEST(BankSoundStart, InstrumentPicksTheSplitOfTheNote) {
    BankVoice v;
    const one_pcm_state& low = v.play(0x8000, 50);
    const one_sf_sample& alpha = v.sample(0);
    EXPECT_NEAR(low.pitch, 50 - 48 - 0.2f + 1, 1e-4);  // root key 48, fine -20 cents, coarse +1
    // The loop points are shifted against the sample's own, by -5 and +4, while playback still
    // begins at the sample's start.
    EXPECT_EQ(low.loopStart, alpha.loopStart - 5);
    EXPECT_EQ(low.loopEnd, alpha.loopEnd + 4);
    EXPECT_EQ(low.sampleModes, 1);
    EXPECT_EQ(low.pos, alpha.start);
    EXPECT_EQ(low.reverse, 0);

    // A second engine lets note 70 start on voice 0 as well.
    BankVoice w;
    const one_pcm_state& high = w.play(0x8000, 70);
    EXPECT_NEAR(high.pitch, 70 - 64 - 0.07f, 1e-4);
    EXPECT_EQ(high.sampleStart, w.sample(1).start);
    EXPECT_EQ(high.sampleModes, 0);
}

TEST(BankSoundStart, EditKnobsChooseTheRegionAndTheLoop) {
    struct Case {
        int editKnobs, loop, modes;
    };
    // In mode 1 the part's loop setting decides sampleModes. In mode 2 it stays 0 even with loop
    // switched on.
    for (const Case& c : {Case{1, 1, 1}, Case{1, 0, 0}, Case{2, 1, 0}}) {
        SCOPED_TRACE(c.editKnobs * 10 + c.loop);
        BankVoice v;
        one_part_param& part = v.engine->partRecord(0);
        part.partEdit1 = 0.5f;
        part.partEdit2 = 0.5f;
        part.loop = c.loop;
        const one_pcm_state& pcm = v.play(0x100, 60, c.editKnobs);
        const one_sf_sample& s = v.sample(0);
        // 0.5 * 0.999 * 400 is 199.8, cut to 199. The end below is 0.75025 * 400 = 300.1, cut to
        // 300, so the region, and the loop with it, covers 101 frames.
        EXPECT_EQ(pcm.regionStart, s.start + int32_t(400 * (0.5f * 0.999f)));
        EXPECT_EQ(pcm.regionEnd, s.start + int32_t(400 * (0.5f * 0.999f + 0.25f * 0.999f + 0.001f)));
        EXPECT_EQ(pcm.loopStart, pcm.regionStart);
        EXPECT_EQ(pcm.loopEnd, pcm.regionEnd);
        EXPECT_EQ(pcm.sampleModes, c.modes);
        EXPECT_TRUE(v.engine->tavVoice[0].ampEnv.fadeInFlag);  // starts inside the sample
    }
}

TEST(BankSoundStart, KickGroupLightsWithTheZoneLevel) {
    BankVoice v;
    v.engine->partRecord(0).partGain = 0.5f;
    v.play(0x100, 60);
    EXPECT_TRUE(v.engine->kickWas);
    // The zone's gain and the part's gain multiply: 0.398 * 0.5 is about 0.199.
    EXPECT_NEAR(v.engine->kickAmplitude, kPresetGain * 0.5f, 1e-6);
}

}  // namespace
}  // namespace tonvaro
