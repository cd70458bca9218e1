/*
 * Starts single notes on an engine that never renders, and checks what the start writes into the
 * voice record, the part and the engine. The record is often filled with junk first, so a field
 * the start forgets shows up as a leftover. Synthesis, own samples, wavetables and factory sounds
 * take different paths, and velocity, glide, tuning and sample region are checked as tables of
 * cases. Note numbers and velocities carry extra bits: a slice number sits above the low byte of
 * the key, and a reverse flag above the low byte of the velocity. The scale table and the sound
 * bank are shared by the whole process, so guard objects replace them for one test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/QBDSP.h"
#include "engine/store/SampleCache.h"
#include "tests/engine/render/NoteTestEngine.h"
#include "tests/engine/store/SoundBankFixture.h"

namespace tonvaro {
namespace {

using test::makeNoteEngine;

// Nonzero and positive, so sums of several fields compared with zero below cannot cancel out when
// some of them were left untouched.
constexpr float kJunk = 9.0f;

// What a record still holds from the voice that used it before.
void leaveJunk(one_voice& v) {
    // Static, so the pointer stored in the record stays valid after this function returns.
    static const int16_t junkFrames[1] = {};
    // Resets the record first, so the fields not overwritten below hold their defaults and the
    // start still finds the record free.
    v = one_voice{};
    v.start_registered = true;
    v.noteEndOffset = v.noteEndType = v.sampleStartOffset = v.envelopeOffsetON = v.envelopeOffsetOFF = 9;
    v.note = v.velocity = v.part = v.noteStartOffset = 9;
    // Merely a non-null address, not a real sample; a start must replace it without reading
    // through it.
    v.sample = reinterpret_cast<one_cached_sample*>(&v);
    v.pcm.data = junkFrames;
    v.pcm.pos = 9;
    v.filter_current = v.BCHold = v.BCDecimateCounter = v.microtune = v.notePortamento = v.portamentoSpeed = kJunk;
    for (one_osc_state& osc : v.osc) {
        osc.pos = osc.speed = 9;
        osc.integrator = osc.tone_current = osc.superBP = osc.superHP = osc.superLP = kJunk;
        // Sets the low 16 bits, which a fresh start phase has at zero, so an untouched phase fails
        // the mask check.
        for (uint32_t& phase : osc.superPos) phase = 0xFFFF;
        osc.skip = 9;
        osc.periodCompleted = false;
    }
    for (one_adsr_state* env : {&v.adsrEnv, &v.ampEnv}) *env = {16, kJunk, kJunk, kJunk, true};
    one_filter_state junkFilter;
    for (float* x : {&junkFilter.F, &junkFilter.D, &junkFilter.D1, &junkFilter.BP, &junkFilter.HP, &junkFilter.LP,
                     &junkFilter.N, &junkFilter.BP2, &junkFilter.HP2, &junkFilter.LP2, &junkFilter.N2, &junkFilter.D12})
        *x = kJunk;
    v.noiseLP = v.noiseHP = v.filter = v.DCFilter = v.fXFM_BP = junkFilter;
    v.noiseDecimate = v.noiseCounter = 9;
    v.noiseHold = v.volume = kJunk;
    v.fskip = 9;
    for (float& x : v.xfm_delay) x = kJunk;
}

// F and D are passed in because they are coefficients, which a start may set or leave alone, while
// the remaining fields are running state and must be zero whatever the voice plays.
void expectCleared(const one_filter_state& f, float F, float D) {
    EXPECT_EQ(f.F, F);
    EXPECT_EQ(f.D, D);
    for (float x : {f.D1, f.BP, f.HP, f.LP, f.N, f.BP2, f.HP2, f.LP2, f.N2, f.D12}) EXPECT_EQ(x, 0.0f);
}

TEST(VoiceStart, SynthesisVoiceGetsItsCompleteInitialState) {
    auto e = makeNoteEngine();
    one_part_param& part = e->partRecord(4);
    part.attack = 0.3f;
    part.sustain = 0.5f;
    part.filterCutoff = 0.7f;
    part.ifxON = 1;  // "Punch" boosts the gate's attack
    part.ifxType = 0;
    part.ifxEdit = 0.5f;
    part.oscSetup[1].type = 9;  // resonant noise
    part.pitch = 2;
    part.partEdit1 = 0.25f;
    leaveJunk(e->tavVoice[0]);
    // The voice takes the current number, 41, and the engine's counter then moves on to 42.
    e->serialNumber = 41;

    ASSERT_EQ(e->internalNoteON(60, 127, 250, 4), 0);
    const one_voice& v = e->tavVoice[0];
    EXPECT_TRUE(v.on);
    EXPECT_TRUE(v.armed);
    EXPECT_FALSE(v.start_registered);
    EXPECT_EQ(v.noteEndOffset, -1);
    EXPECT_EQ(v.noteEndType, 0);
    EXPECT_EQ(v.sampleStartOffset, -1);
    EXPECT_EQ(v.envelopeOffsetON, -1);
    EXPECT_EQ(v.envelopeOffsetOFF, -1);
    EXPECT_EQ(v.note, 60);
    EXPECT_EQ(v.velocity, 127);
    EXPECT_EQ(v.serialNumber, 41u);
    EXPECT_EQ(e->serialNumber, 42u);
    EXPECT_EQ(v.part, 4);
    EXPECT_EQ(v.noteStartOffset, 250);
    EXPECT_EQ(v.partParam, &part);
    EXPECT_EQ(v.sample, nullptr);
    EXPECT_EQ(v.pcm.data, nullptr);
    EXPECT_EQ(v.pcm.pos, 0);
    EXPECT_EQ(v.filter_current, 0.7f);
    EXPECT_EQ(v.BCHold, 0.0f);
    EXPECT_EQ(v.BCDecimateCounter, 0.0f);
    EXPECT_EQ(v.microtune, 0.0f);
    EXPECT_EQ(v.notePortamento, 0.0f);
    EXPECT_EQ(v.portamentoSpeed, 0.0f);
    EXPECT_EQ(part.previousNote, 60);

    for (const one_osc_state& osc : v.osc) {
        EXPECT_EQ(osc.pos, 0u);
        EXPECT_EQ(osc.speed, 0u);
        EXPECT_EQ(osc.integrator, 0.0f);
        EXPECT_EQ(osc.tone_current, -100.0f);
        // The phases themselves are random, so only their low half can be compared with a fixed
        // value.
        for (uint32_t phase : osc.superPos) EXPECT_EQ(phase & 0xFFFF, 0u);
        EXPECT_EQ(osc.skip, 0);
        EXPECT_EQ(osc.superBP + osc.superHP + osc.superLP, 0.0f);
        EXPECT_TRUE(osc.periodCompleted);
    }
    EXPECT_NE(v.osc[0].superPos[0], v.osc[0].superPos[1]);  // spread at random

    EXPECT_EQ(v.adsrEnv.ADSR, 1);
    EXPECT_EQ(v.adsrEnv.time, 0.0f);
    EXPECT_EQ(v.adsrEnv.value, 0.0f);
    EXPECT_FALSE(v.adsrEnv.fadeInFlag);
    // The gate envelope skips the attack stage and starts at full level, even though the part's
    // attack of 0.3 puts the ADSR in stage 1 at value 0.
    EXPECT_EQ(v.ampEnv.ADSR, 2);
    EXPECT_EQ(v.ampEnv.time, 0.0f);
    EXPECT_EQ(v.ampEnv.value, 1.0f);
    EXPECT_FALSE(v.ampEnv.fadeInFlag);
    EXPECT_FLOAT_EQ(v.ampEnv.peak, 1.3f);

    // Resonant noise at the note's pitch: w from note 60 + pitch 2, q from edit 1.
    const float w = 0.055f * std::exp2(-2.0f / 12.0f);
    // q is 0.18 and w is about 0.049, the pitch of 62 giving the exponent -2/12, so F comes to
    // about 0.0903.
    const float q = 2 * 0.3f * 0.3f;
    EXPECT_FLOAT_EQ(v.noiseLP.F, w * (1.85f - 0.85f * q * w));
    EXPECT_FLOAT_EQ(v.noiseLP.D, q);
    // This noise type sets up noiseLP only. The start still clears the state of noiseHP but leaves
    // the old voice's coefficients in it, so kJunk is the expected value here.
    expectCleared(v.noiseHP, kJunk, kJunk);
    EXPECT_EQ(v.noiseLP.BP + v.noiseLP.LP + v.noiseLP.HP, 0.0f);
    EXPECT_EQ(v.noiseDecimate, 0);
    EXPECT_EQ(v.noiseHold, 0.0f);
    expectCleared(v.filter, 0, 0);
    EXPECT_EQ(v.fskip, 0);
    EXPECT_EQ(v.DCFilter.D, 0.99f);
    EXPECT_EQ(v.DCFilter.HP, 0.0f);
    EXPECT_EQ(v.noiseCounter, 255);
    // A synthesis voice's values for this filter; a wavetable voice sets the same filter up
    // differently.
    expectCleared(v.fXFM_BP, 0.168f, 2.0f);
    for (float x : v.xfm_delay) EXPECT_EQ(x, 0.0f);
    EXPECT_FLOAT_EQ(v.volume, 0.5925f);
    EXPECT_FALSE(e->kickWas);
}

TEST(VoiceStart, VelocityLawAndAttack) {
    struct Case {
        const char* name;
        int velocity;
        float attack;
        int expectedVelocity;
        float expectedVolume;
        int expectedStage;
        float expectedValue;
    };
    // Volume follows the square of the velocity: 0.5925 * (64 / 127)² = 0.1505 and 0.5925 * (100 /
    // 127)² = 0.3673. The value 200 is clamped rather than masked, since its low seven bits alone
    // would give 72.
    const Case cases[] = {
        {"full velocity", 127, 0.2f, 127, 0.5925f, 1, 0},
        {"half velocity", 64, 0.2f, 64, 0.15046f, 1, 0},
        {"velocity zero is silent", 0, 0.2f, 0, 0, 1, 0},
        {"beyond MIDI range held to 127", 200, 0.2f, 127, 0.5925f, 1, 0},
        {"reverse flag is not velocity", 0x17F, 0.2f, 127, 0.5925f, 1, 0},
        {"no attack starts in decay at full level", 100, 0, 100, 0.36734f, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = makeNoteEngine();
        e->partRecord(0).attack = c.attack;
        e->partRecord(0).sustain = 0.25f;
        ASSERT_EQ(e->playVoiceWithNote(60, c.velocity, 0, 0), 0);
        const one_voice& v = e->tavVoice[0];
        EXPECT_EQ(v.velocity, c.expectedVelocity);
        EXPECT_NEAR(v.volume, c.expectedVolume, 1e-4);
        EXPECT_EQ(v.adsrEnv.ADSR, c.expectedStage);
        EXPECT_EQ(v.adsrEnv.value, c.expectedValue);
        if (c.expectedStage == 2) {
            // The decay's range is what lies above the sustain: 1 - 0.25 = 0.75.
            EXPECT_EQ(v.adsrEnv.peak, 0.75f);
        }
    }
}

TEST(VoiceStart, GlideFromThePreviousNote) {
    struct Case {
        const char* name;
        float glide;
        int previousNote;
        int key;
        float expectedFrom, expectedSpeed;
    };
    // The glide lasts 2 * 0.5² = 0.5 s, so 7 semitones need 14 per second, with the sign pointing
    // back towards 0. A setting of 0.01 gives 0.0002 s, about ten frames, and is dropped. A
    // previous note of -1 means there is nothing to glide from.
    const Case cases[] = {
        {"up a fifth", 0.5f, 60, 67, -7, 14},
        {"down", 0.5f, 67, 60, 7, -14},
        {"first note after a start", 0.5f, -1, 67, 0, 0},
        {"glide too short to hear", 0.01f, 60, 67, 0, 0},
        {"sliced key glides by its note", 0.5f, 60, 67 | 2 << 8, -7, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = makeNoteEngine();
        one_part_param& part = e->partRecord(0);
        part.portamentoTime = c.glide;
        part.previousNote = c.previousNote;
        ASSERT_EQ(e->playVoiceWithNote(c.key, 100, 0, 0), 0);
        EXPECT_FLOAT_EQ(e->tavVoice[0].notePortamento, c.expectedFrom);
        EXPECT_FLOAT_EQ(e->tavVoice[0].portamentoSpeed, c.expectedSpeed);
        // The note is remembered without its slice bits, and also when no glide took place, so
        // that the next note can glide from it.
        EXPECT_EQ(part.previousNote, c.key & 0x7F);
    }
}

// Puts a scale into slot 1 of the process-wide table for one test.
class ScaleGuard {
public:
    // The initializers copy the old scale and count before the body overwrites them; the
    // destructor depends on those copies.
    explicit ScaleGuard(const one_microtonal& scale) : saved_(QBDSP::microtonals[0]), savedMax_(QBDSP::microtonalsMax) {
        QBDSP::microtonals[0] = scale;
        // Slot 1 must count as filled, but a table that already holds more scales keeps its larger
        // count.
        QBDSP::microtonalsMax = std::max(QBDSP::microtonalsMax, 1);
    }
    // Runs also when an ASSERT leaves the test early, so later tests find the shared table as it
    // was.
    ~ScaleGuard() {
        QBDSP::microtonals[0] = saved_;
        QBDSP::microtonalsMax = savedMax_;
    }

private:
    one_microtonal saved_;
    int32_t savedMax_;
};

one_microtonal scaleOf(int steps, float period) {
    one_microtonal s;
    s.stepCount = steps;
    s.period = period;
    // Steps of 1.1 semitones differ from ordinary tuning, so a note that bypassed the scale would
    // miss the expected pitch. With no steps the loop writes nothing.
    for (int i = 0; i < steps; ++i) s.steps[i] = 1.1f * float(i);
    return s;
}

TEST(VoiceStart, MicrotonalTuning) {
    struct Case {
        const char* name;
        int steps;
        float period;
        int rootKey;
        int key;
        float expectedPitch;  // where the voice sounds: note + microtune
    };
    // The distance from the root key is split into whole periods, rounded down, and a step. Key 75
    // is 15 above, so 2 periods and step 1. Key 59 is 1 below, so period -1 and step 11. Key 60
    // under root 1000 is -940 = -135 * 7 + 5, where division towards zero would give step -2.
    const Case cases[] = {
        {"an octave above the root", 12, 12.5f, 60, 72, 0 + 12.5f + 60},
        {"one step below the root", 12, 12.5f, 60, 59, 1.1f * 11 - 12.5f + 60},
        {"seven-step scale", 7, 12, 60, 75, 1.1f * 1 + 2 * 12 + 60},
        {"sliced key tunes by its note", 7, 12, 60, 75 | 3 << 8, 1.1f * 1 + 2 * 12 + 60},
        {"root key far away stays in the scale", 7, 12, 1000, 60, 1.1f * 5 - 135 * 12 + 60},
        {"a scale without steps leaves the note", 0, 12, 60, 64, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = makeNoteEngine();  // construction loads the shipped scales
        ScaleGuard guard(scaleOf(c.steps, c.period));
        one_part_param& part = e->partRecord(0);
        part.microtonal = 1;
        part.microrootkey = c.rootKey;
        // The root key always sounds as note 60, which is the + 60 in the expected pitches.
        part.microrootnote = 60;
        ASSERT_EQ(e->playVoiceWithNote(c.key, 100, 0, 0), 0);
        EXPECT_NEAR(float(c.key & 0x7F) + e->tavVoice[0].microtune, c.expectedPitch, 1e-3);
    }
}

// A part's own sample of 48000 frames at 44.1 kHz.
struct OwnSample {
    // Eight frames longer than the length given to the slot, so the sample's end at 48000 is not
    // the end of the memory.
    std::vector<int16_t> frames = std::vector<int16_t>(48008);
    one_cached_sample slot;
    OwnSample() {
        // The slot points into this object's own vector, so a copy of the struct would still refer
        // to the frames of the original.
        slot.data = frames.data();
        slot.length = 48000;
        slot.rate = 44100;
        slot.loaded = 1;
    }
    // Makes this the sound of a part.
    one_part_param& playedBy(one_part_param& part) {
        // Type 0xFFFF marks the part's own sample. The part keeps a pointer to the slot, so this
        // object has to live as long as the part plays from it.
        part.partType = 0xFFFF;
        part.sample = &slot;
        return part;
    }
};

TEST(VoiceStart, OwnSampleRegionDirectionAndTuning) {
    struct Case {
        const char* name;
        int key;
        int reverseFlag;
        int sampleReverse, editKnobs;
        float sliceStart, sliceLength;
        int regionStart, regionEnd, pos;
        bool fadeIn;
        float pitch;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Start is 48000 * 0.999 * x and length is 48000 * (0.001 + 0.999 * x²), cut off at the
    // sample's end. For 0.5 and 0.5 that is 23976 and 48 + 11988 = 12036, ending at 36012. A start
    // of 5 is held to 1, giving 47952, and NaN counts as 0, leaving the shortest region of 48
    // frames.
    const Case cases[] = {
        {"whole sample", 62, 0, 0, 0, 0, 0, 0, 48000, 0, false, 2},
        {"slice 3", 60 | 3 << 8, 0, 0, 0, 0.5f, 0.5f, 23976, 36012, 23976, true, 1.5f},
        {"knob region", 60, 0, 0, 1, 0, 0, 11988, 24024, 11988, true, 0},
        {"reversed from the middle", 60 | 3 << 8, 1, 0, 0, 0.5f, 0.5f, 23976, 36012, 29994, true, 1.5f},
        {"reversed from the end", 60, 2, 0, 0, 0, 0, 0, 48000, 48000, false, 0},
        {"reverse parameter and flag cancel", 60, 2, 1, 0, 0, 0, 0, 48000, 0, false, 0},
        {"reverse parameter alone", 60, 0, 1, 0, 0, 0, 0, 48000, 48000, false, 0},
        {"slice 17 is no slice", 60 | 17 << 8, 0, 0, 0, 0, 0, 0, 48000, 0, false, 0},
        {"stored slice start beyond the sample", 60 | 3 << 8, 0, 0, 0, 5, 0.5f, 47952, 48000, 47952, true, 1.5f},
        {"stored slice NaN", 60 | 3 << 8, 0, 0, 0, nan, nan, 0, 48, 0, false, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = makeNoteEngine();
        OwnSample sample;
        one_part_param& part = sample.playedBy(e->partRecord(0));
        part.loop = 3;
        part.sampleReverse = c.sampleReverse;
        part.editKnobsMode = c.editKnobs;
        part.partEdit1 = 0.25f;
        part.partEdit2 = 0.5f;
        // Slice 3 is filled in for all cases, so those without a valid slice number also show that
        // its region and its pitch of 1.5 are ignored.
        part.slices[2] = {c.sliceStart, c.sliceLength, 1.5f, 1};
        ASSERT_EQ(e->playVoiceWithNote(c.key, 100 | c.reverseFlag << 8, 0, 0), 0);
        const one_pcm_state& pcm = e->tavVoice[0].pcm;
        EXPECT_EQ(pcm.data, sample.frames.data());
        EXPECT_EQ(pcm.sampleStart, 0);
        EXPECT_EQ(pcm.sampleEnd, 48000);
        EXPECT_EQ(pcm.regionStart, c.regionStart);
        EXPECT_EQ(pcm.regionEnd, c.regionEnd);
        EXPECT_EQ(pcm.loopStart, c.regionStart);
        EXPECT_EQ(pcm.loopEnd, c.regionEnd);
        // Forward play begins at the region's start. Reverse flag 1 begins in the middle, (23976 +
        // 36012) / 2 = 29994, and flag 2 or the part's reverse parameter at the end.
        EXPECT_EQ(pcm.pos, c.pos);
        // The fade is wanted where play begins inside the sample, as a cut there could click; at
        // frame 0 or 48000 there is none.
        EXPECT_EQ(e->tavVoice[0].ampEnv.fadeInFlag, c.fadeIn);
        EXPECT_FLOAT_EQ(pcm.pitch, c.pitch);
        // The step per voice sample in 1/65536 of a frame: two voice samples per output frame give
        // the 0.5, and 44100 / 48000 corrects the rate, about 30105.6 in all.
        EXPECT_FLOAT_EQ(pcm.coeff, 0.5f / 48000 * 65536 * 44100);
        EXPECT_EQ(pcm.sampleModes, 1);
        EXPECT_EQ(pcm.waves, 0);
        EXPECT_EQ(pcm.gain, 1.0f);
        EXPECT_EQ(pcm.currentVol, -1.0f);
        EXPECT_EQ(pcm.tone_current, -100.0f);
        EXPECT_EQ(pcm.skip + pcm.incr + pcm.speed, 0u);
    }
}

TEST(VoiceStart, RepitchedSampleLastsTheBeats) {
    auto e = makeNoteEngine();
    OwnSample sample;
    one_part_param& part = sample.playedBy(e->partRecord(0));
    part.repitch = 1;
    part.beats = 2;  // 4 beats at 120 BPM, 48 kHz: 96000 frames
    ASSERT_EQ(e->playVoiceWithNote(60, 100, 0, 0), 0);
    // 48000 frames stretched over 96000 play at half speed, which is one octave down.
    EXPECT_FLOAT_EQ(e->tavVoice[0].pcm.pitch, -12.0f);
    // Half a frame per voice sample, 0.5 * 65536. The sample's own rate of 44100 has no part here,
    // because the pitch already fits the frame count to the beats.
    EXPECT_EQ(e->tavVoice[0].pcm.coeff, 32768.0f);
}

TEST(VoiceStart, WavetableSource) {
    auto e = makeNoteEngine();
    one_part_param& part = e->partRecord(0);
    part.partType = 0xFF00;
    std::vector<int16_t> values(8 * 4480);
    one_cached_sample table;
    table.data = values.data();
    table.waves = 8;
    part.sample = &table;
    // Comes after the part's setup and right before the start, so the zeros and the -1 checked
    // below can only have been written by the start.
    leaveJunk(e->tavVoice[0]);
    ASSERT_EQ(e->playVoiceWithNote(60, 100, 0, 0), 0);
    const one_voice& v = e->tavVoice[0];
    EXPECT_EQ(v.pcm.waves, 8);
    EXPECT_EQ(v.pcm.data, values.data());
    EXPECT_EQ(v.osc[0].currentVol + v.osc[1].currentVol, 0.0f);
    // The wavetable voice has its own coefficient in this filter, unlike the 0.168 of a synthesis
    // voice.
    EXPECT_EQ(v.fXFM_BP.F, 0.0018483f);
    EXPECT_EQ(v.fXFM_BP.D, 2.0f);
    EXPECT_EQ(v.fXFM_BP.D12, -1.0f);  // position not set yet
    EXPECT_EQ(v.fXFM_BP.LP + v.fXFM_BP.BP + v.fXFM_BP.HP, 0.0f);
}

TEST(VoiceStart, SampleSourcesWithoutSampleDropTheNote) {
    for (int type : {0xFF00, 0xFFFF}) {
        SCOPED_TRACE(type);
        auto e = makeNoteEngine();
        e->partRecord(0).partType = type;
        // The refused note must leave the record neither on nor armed, or a voice without data
        // would occupy it. The direct start below refuses in the same way.
        EXPECT_EQ(e->internalNoteON(60, 100, 0, 0), -1);
        EXPECT_FALSE(e->tavVoice[0].on);
        EXPECT_FALSE(e->tavVoice[0].armed);
        EXPECT_EQ(e->playVoiceWithNote(61, 100, 0, 0), -1);
    }
}

TEST(VoiceStart, FactoryBankSourcesAndTheKickLight) {
    struct Case {
        const char* name;
        int partType;
        bool vinylOnPart;
        bool kick;
        int reverse;
    };
    // The high byte of the type selects the group, so 0x105 is in group 1 and 0x205 is not. The
    // part asks for reverse in all cases, and only the instrument type ignores it.
    const Case cases[] = {
        {"group 1 sample lights the kick", 0x105, false, true, 1},
        {"not under the vinyl master effect", 0x105, true, false, 1},
        {"another group", 0x205, false, false, 1},
        {"instrument plays forward", 0x8002, false, false, 0},
    };
    auto first = makeNoteEngine();  // loads the build's shared content first
    // Has to follow the first engine, whose construction loads the shared content, and stays in
    // scope until the loop is done so that the engines made there see an empty bank.
    test::FixtureSoundBank noBank(std::vector<uint8_t>{});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = makeNoteEngine();
        one_part_param& part = e->partRecord(0);
        part.partType = c.partType;
        part.partGain = 0.8f;
        part.sampleReverse = 1;
        part.mfxON = 1;
        e->patternParams.mfxType = 7;
        // The part is always routed to the master effect here, so this switch alone decides
        // whether the vinyl effect applies to it.
        e->patternParams.mfxIsOn = c.vinylOnPart ? 1 : 0;
        leaveJunk(e->tavVoice[0]);
        // Unlike a part whose own sample is absent, a factory sound without a bank still starts
        // and returns 0.
        ASSERT_EQ(e->playVoiceWithNote(60, 100, 0, 0), 0);
        const one_pcm_state& pcm = e->tavVoice[0].pcm;
        EXPECT_EQ(bool(e->kickWas), c.kick);
        if (c.kick) {
            // The light takes the part's gain of 0.8, not the velocity of 100.
            EXPECT_FLOAT_EQ(e->kickAmplitude, 0.8f);
        }
        // No bank is loaded: the region stays empty and the voice silent.
        EXPECT_EQ(pcm.data, nullptr);
        // Compared as a difference, since only the region's emptiness matters and not where it
        // lies.
        EXPECT_EQ(pcm.regionEnd - pcm.regionStart, 0);
        EXPECT_EQ(pcm.reverse, c.reverse);
        EXPECT_EQ(pcm.coeff, 1.0f);
        EXPECT_EQ(pcm.gain, 1.0f);
        EXPECT_EQ(pcm.currentVol, -1.0f);
        EXPECT_EQ(pcm.tone_current, -100.0f);
    }
}

}  // namespace
}  // namespace tonvaro
