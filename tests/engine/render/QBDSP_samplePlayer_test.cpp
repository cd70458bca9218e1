#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/render/QBMOD.h"
#include "tests/engine/render/SamplePlaybackFixture.h"
#include "tests/support/AllocationCounter.h"

namespace tonvaro::test {
namespace {

constexpr int kLength = 22050;  // half a second
constexpr double kPeriod = 100;  // 441 Hz at 44.1 kHz
constexpr int kSamplePart = 0xFFFF;
constexpr int kLoopParam = 37, kReverseParam = 39;

// A sine in the first half, silence in the second: shows which way it plays.
std::vector<int16_t> sineThenSilence() {
    std::vector<int16_t> frames = sineFrames(kLength, kPeriod);
    std::fill(frames.begin() + kLength / 2, frames.end(), int16_t(0));
    return frames;
}

TEST_F(SamplePlaybackTest, PlaysAtItsPitchForItsLength) {
    importFrames(sineFrames(kLength, kPeriod));
    struct Case {
        int note;
        double ratio;
    };
    for (const Case c : {Case{60, 1.0}, Case{72, 2.0}, Case{48, 0.5}}) {
        SCOPED_TRACE(c.note);
        voices.clear();
        ASSERT_NE(play(c.note), nullptr);
        render(kSampleRate * 1.2);
        const double length = kLength / c.ratio;
        EXPECT_NEAR(zeroCrossingFrequency(voices, 2.0 * kSampleRate) , 441.0 * c.ratio, 441.0 * c.ratio * 0.02);
        // The whole sample plays, then stops at once at its end.
        EXPECT_NEAR(lastSoundingFrame(), length, 300);
    }
}

TEST_F(SamplePlaybackTest, PlaysForwardReversedAndFromTheMiddle) {
    importFrames(sineThenSilence());
    struct Case {
        const char* name;
        int reverseParam, velocityFlags;
        bool firstHalf, secondHalf;
    };
    const Case cases[] = {
        {"forward", 0, 0, true, false},
        {"reverse parameter", 1, 0, false, true},
        {"reverse flag", 0, 0x200, false, true},
        {"reverse parameter and flag cancel out", 1, 0x200, true, false},
        {"reversed from the middle", 0, 0x100, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set(kReverseParam, float(c.reverseParam));
        voices.clear();
        ASSERT_NE(play(60, 127 | c.velocityFlags), nullptr);
        render(kSampleRate);
        const double half = 0.5 * kLength / kSampleRate;
        EXPECT_EQ(rmsBetween(0.2 * half, 0.8 * half) > 0.05, c.firstHalf);
        EXPECT_EQ(rmsBetween(1.2 * half, 1.8 * half) > 0.05, c.secondHalf);
        EXPECT_LT(rmsBetween(2.2 * half, 3.0 * half), 1e-3);  // no second pass
    }
}

TEST_F(SamplePlaybackTest, LoopedSampleKeepsPlayingAtItsPitch) {
    importFrames(sineFrames(kLength, kPeriod));
    set(kLoopParam, 1);
    ASSERT_NE(play(60), nullptr);
    render(kSampleRate * 2);
    EXPECT_GT(rmsBetween(1.5, 2.0), 0.3 * rmsBetween(0.1, 0.4));
    EXPECT_NEAR(zeroCrossingFrequency(voices, 2.0 * kSampleRate), 441.0, 441.0 * 0.02);
}

// Slice 3 covers a stretch of 882 Hz in a sample of 441 Hz: only it sounds,
// for its length and about 200 frames of fade past its end.
TEST_F(SamplePlaybackTest, SliceThreePlaysOnlyItsRange) {
    std::vector<int16_t> frames = sineFrames(kLength * 2, kPeriod);
    const int regionStart = int(kLength * 2 * 0.999f * (2.0f / 16));
    const int regionLength = kLength * 2 / 16;
    const std::vector<int16_t> high = sineFrames(regionLength + 2, kPeriod / 2);
    std::copy(high.begin(), high.end(), frames.begin() + regionStart);
    importFrames(frames);
    part().slices[2] = one_slice{2.0f / 16, std::sqrt((1.0f / 16 - 0.001f) / 0.999f), 0, 1};
    ASSERT_NE(play(60 | 3 << 8), nullptr);
    render(kSampleRate);
    const double oversampled = 2.0 * kSampleRate;
    EXPECT_GT(magnitudeAt(voices, 882, oversampled, 0, 2 * regionLength),
              10 * magnitudeAt(voices, 441, oversampled, 0, 2 * regionLength));
    EXPECT_GT(lastSoundingFrame(), regionLength);
    EXPECT_LT(lastSoundingFrame(), regionLength + 1200);
}

// A one-shot knob region ending inside the sample fades out past its end; a
// sample reaching its own end stops at once.
TEST_F(SamplePlaybackTest, RegionEndFadesAndSampleEndStops) {
    importFrames(sineFrames(kLength, kPeriod));
    set(3, std::sqrt((0.25f - 0.001f) / 0.999f));  // a region of a quarter of the sample
    render(64);
    voices.clear();
    ASSERT_NE(play(60), nullptr);
    render(kSampleRate);
    const double regionEnd = kLength / 4.0;
    EXPECT_GT(lastSoundingFrame(), regionEnd + 50);
    EXPECT_LT(lastSoundingFrame(), regionEnd + 1200);

    set(3, 1);
    render(64);
    voices.clear();
    ASSERT_NE(play(60), nullptr);
    render(kSampleRate);
    EXPECT_NEAR(lastSoundingFrame(), kLength, 40);
}

// Short-loop voices held back so that their DC blockers run side by side
// mix exactly as voices rendered and mixed one by one: three parts of four
// voices each, more than are held at once, at different pitches.
TEST_F(SamplePlaybackTest, ShortLoopVoicesMixAsWhenRenderedOneByOne) {
    constexpr int kPartsPlaying = 3;
    const std::string path = writeMono16("loop.wav", sineFrames(600, 37), kSampleRate).string();
    for (int p = 0; p < kPartsPlaying; ++p) {
        std::string error;
        ASSERT_TRUE(engine->importSample(p, path, std::nullopt, &error)) << error;
        set(p * 64 + kLoopParam, 1);
        set(p * 64 + 25, 1);  // polyphonic
    }
    render(64);
    for (int p = 0; p < kPartsPlaying; ++p)
        for (int v = 0; v < 4; ++v) ASSERT_GE(engine->internalNoteON(40 + 9 * v + p, 127, 0, p), 0);
    render(2048);
    QBDSP& e = *engine;
    const uint32_t count = 2 * 512;  // the grid of the last span
    const std::vector<one_voice> before(std::begin(e.tavVoice), std::end(e.tavVoice));
    const auto renderParts = [&](bool batching) {
        std::copy(before.begin(), before.end(), std::begin(e.tavVoice));
        for (int p = 0; p < kPartsPlaying; ++p) std::fill(e.partOverMix[p], e.partOverMix[p] + count, 0.0f);
        for (one_voice& voice : e.tavVoice)
            if (voice.on) e.renderVoice(voice, count / 2, batching);
        e.flushDeferredVoices();
        std::vector<float> rows;
        for (int p = 0; p < kPartsPlaying; ++p) rows.insert(rows.end(), e.partOverMix[p], e.partOverMix[p] + count);
        return rows;
    };
    const std::vector<float> together = renderParts(true), alone = renderParts(false);
    EXPECT_GT(std::count_if(before.begin(), before.end(), [](const one_voice& v) { return v.on; }), kDeferredVoices);
    EXPECT_GT(*std::max_element(together.begin(), together.end()), 0.1f);
    EXPECT_EQ(std::memcmp(together.data(), alone.data(), together.size() * sizeof(float)), 0);
}

// The player driven directly on one voice, so that its raw output and state
// can be seen: a sample in a cache slot of its own and a part record.
class SamplePlayerDirect : public SamplePlaybackTest {
public:
    one_cached_sample slot;
    std::vector<int16_t> data;
    one_voice voice;
    std::vector<float> out = std::vector<float>(kMaxOversampledFrames);

    void load(std::vector<int16_t> frames) {
        data = std::move(frames);
        slot.length = int32_t(data.size());
        data.resize(data.size() + 8, 0);
        slot.data = data.data();
        slot.rate = kSampleRate;
        part().partType = kSamplePart;
        part().sample = &slot;
        voice = one_voice{};
        voice.partParam = &part();
        voice.sample = &slot;
        voice.ampEnv.ADSR = 2;
        voice.DCFilter.D = 0.99f;
        one_pcm_state& pcm = voice.pcm;
        pcm.data = slot.data;
        pcm.sampleEnd = pcm.regionEnd = pcm.loopEnd = slot.length;
        pcm.coeff = engine->k1_SAMPLERATE_OVERSAMPLE * 65536.0f * float(kSampleRate);
        pcm.gain = 1;
        pcm.currentVol = -1;
    }

    // One stretch of `count` oversampled samples at the root pitch.
    void stretch(uint32_t count = 1024) {
        QBDSP& e = *engine;
        e.currentVoice = &voice;
        e.currentPart = &part();
        std::fill(std::begin(e.pitchEnv[0]), std::end(e.pitchEnv[0]), 0.0f);
        std::fill(out.begin(), out.end(), 0.0f);
        e.renderSamplePlayer(out.data(), count);
    }
};

TEST_F(SamplePlayerDirect, ShortLoopsAreDcBlockedUpTo999Frames) {
    for (const int frames : {999, 1000}) {
        SCOPED_TRACE(frames);
        load(std::vector<int16_t>(size_t(frames), 10000));
        voice.pcm.sampleModes = 1;
        for (int k = 0; k < 8; ++k) stretch();
        const float settled = std::abs(out[1000]);
        if (frames <= 999) {
            EXPECT_LT(settled, 0.01f);
        } else {
            EXPECT_NEAR(settled, 10000 * 0.000078f, 0.01f);
        }
    }
}

// With the knobs off, "Osc Edit 1" reduces the rate: values are held for
// about 1 + 80 x samples at 44.1 kHz; at 0 nothing is held.
TEST_F(SamplePlayerDirect, ReducerHoldsValuesOnlyAboveZero) {
    part().editKnobsMode = 0;
    part().partEdit2 = 0;
    const auto longestRun = [this] {
        int longest = 0, run = 0;
        for (uint32_t s = 1; s < 1024; ++s) {
            run = out[s] == out[s - 1] ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return longest + 1;
    };
    struct Case {
        float edit;
        int minRun, maxRun;
    };
    for (const Case c : {Case{0, 1, 1}, Case{0.5f, 40, 42}}) {
        SCOPED_TRACE(c.edit);
        load(sineFrames(4000, 37));
        part().partEdit1 = c.edit;
        stretch();
        stretch();
        EXPECT_GE(longestRun(), c.minRun);
        EXPECT_LE(longestRun(), c.maxRun);
    }
}

// Turning the region start of a looping sample while it plays outside the
// new region cross-fades to it within one stretch, without a jump.
TEST_F(SamplePlayerDirect, RegionKnobCrossFadesIntoTheNewRegion) {
    part().editKnobsMode = 1;
    part().loop = 1;
    part().partEdit1 = 0;
    part().partEdit2 = 1;
    load(sineFrames(8000, 400));
    voice.pcm.sampleModes = 1;
    voice.pcm.loopEnd = voice.pcm.regionEnd = 7992;
    stretch();
    const int32_t before = voice.pcm.pos;
    ASSERT_LT(before, 4000);
    const float lastBefore = out[1023];
    part().partEdit1 = 0.5f;
    stretch();
    const one_pcm_state& pcm = voice.pcm;
    EXPECT_EQ(pcm.loopStart, int32_t(8000 * 0.999f * 0.5f));
    EXPECT_EQ(pcm.loopStart, pcm.regionStart);
    EXPECT_EQ(pcm.loopEnd, pcm.regionEnd);
    EXPECT_GE(pcm.pos, pcm.loopStart);
    float jump = std::abs(out[0] - lastBefore);
    for (uint32_t s = 1; s < 1024; ++s) jump = std::max(jump, std::abs(out[s] - out[s - 1]));
    EXPECT_LT(jump, 0.05f);
}

// Forward playback, read in unchecked runs between the edges, gives what
// reading every sample with its bounds and wrap checks gives: heads that
// wrap inside a run, land exactly on the loop end, stand still, run off the
// end of a one-shot, or read the last frame against silence beyond it;
// loops of up to 999 frames with their DC blocker.
TEST_F(SamplePlayerDirect, ForwardPlaybackMatchesASampleBySampleReading) {
    struct Case {
        const char* name;
        uint32_t speed;  // 16.16 frames per oversampled sample
        bool loop;
        int32_t length, loopStart, loopEnd, pos;
        uint32_t incr;
    };
    const Case cases[] = {
        {"slow loop", 12345, true, 300, 17, 61, 20, 0x8000},
        {"whole frames onto the loop end", 0x30000, true, 300, 10, 40, 10, 0},
        {"fast loop over the last frame", 0x2B7E1, true, 1300, 0, 1300, 1250, 0xFFFF},
        {"standing still", 0, true, 1300, 0, 1300, 123, 0x4000},
        {"one-shot off its end", 0x1A2B3, false, 1300, 0, 1300, 0, 0},
        {"one-shot started near its end", 0x8000, false, 1300, 0, 1300, 1298, 0xC000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int16_t> frames(size_t(c.length));
        for (size_t k = 0; k < frames.size(); ++k) frames[k] = int16_t((k * 7919) % 65536 - 32768);
        load(frames);
        part().editKnobsMode = 0;
        part().partEdit1 = part().partEdit2 = 0;
        one_pcm_state& pcm = voice.pcm;
        pcm.coeff = float(c.speed);
        pcm.sampleModes = c.loop ? 1 : 0;
        pcm.loopStart = c.loopStart;
        pcm.loopEnd = c.loopEnd;
        pcm.pos = c.pos;
        pcm.incr = c.incr;

        int64_t pos = c.pos;
        uint32_t incr = c.incr;
        bool playing = true;
        const bool dcBlocking = c.loop && c.loopEnd - c.loopStart <= 999;
        float dc = 0;
        std::vector<float> expected;
        const auto at = [&](int64_t k) { return k >= 0 && k < c.length ? int32_t(frames[size_t(k)]) : 0; };
        for (int s = 0; s < 3 * 1024; ++s) {
            if (!playing) {
                expected.push_back(0);
                continue;
            }
            const int32_t v = at(pos);
            const int32_t value = v + int32_t((int64_t(at(pos + 1) - v) * int64_t(incr)) >> 16);
            incr += c.speed;
            pos += incr >> 16;
            incr &= 0xFFFF;
            if (c.loop && pos >= c.loopEnd) pos = c.loopStart;
            if (!c.loop) playing = pos < c.length;
            float y = std::clamp(0.000078f * float(value), -2.58f, 2.58f);
            if (dcBlocking) {
                const float h = dc;
                dc = h * 0.99f + y;
                y = dc - h;
            }
            expected.push_back(y);
        }
        for (int k = 0; k < 3; ++k) {
            stretch();
            for (uint32_t s = 0; s < 1024; ++s) ASSERT_EQ(out[s], expected[size_t(k) * 1024 + s]) << k << " " << s;
        }
    }
}

// Regions, loops and positions from stored data can hold anything: every
// read stays inside the frames and the output is finite and limited.
TEST_F(SamplePlayerDirect, HostileStatesReadOnlyTheirFrames) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        int32_t sampleStart, sampleEnd, regionStart, regionEnd, loopStart, loopEnd, pos;
        uint32_t incr;
        float coeff;
    };
    const Case cases[] = {
        {0, 100, -50, 200, -10, 300, 150, 0, 30000},
        {0, 100, 90, 10, 80, 20, 50, 0x12345678, 30000},
        {0, kMax, 0, kMax, kMax - 5, kMax, kMax - 1, 0xFFFF, 1e12f},
        {-1000, 5, kMin, kMax, kMin, kMin, kMin, 0, 30000},
        {500, 100, 0, 100, 0, 100, 0, 0, 30000},
        {0, 100, 40, 40, 40, 40, 40, 0, 30000},
        {0, 100, 0, 100, 0, 100, 99, 0xFFFF, std::numeric_limits<float>::infinity()},
        {0, 100, 0, 100, 0, 100, 50, 0, std::numeric_limits<float>::quiet_NaN()},
    };
    for (const Case& c : cases) {
        for (const int reverse : {0, 1}) {
            for (const int loop : {0, 1}) {
                SCOPED_TRACE(testing::Message() << &c - cases << " reverse " << reverse << " loop " << loop);
                load(sineFrames(100, 10));
                one_pcm_state& pcm = voice.pcm;
                pcm.sampleStart = c.sampleStart;
                pcm.sampleEnd = c.sampleEnd;
                pcm.regionStart = c.regionStart;
                pcm.regionEnd = c.regionEnd;
                pcm.loopStart = c.loopStart;
                pcm.loopEnd = c.loopEnd;
                pcm.pos = c.pos;
                pcm.incr = c.incr;
                pcm.coeff = c.coeff;
                pcm.reverse = reverse;
                pcm.sampleModes = loop;
                for (int k = 0; k < 3; ++k) {
                    stretch();
                    EXPECT_TRUE(std::all_of(out.begin(), out.begin() + 1024,
                                            [](float v) { return std::isfinite(v) && std::abs(v) <= 2.58f; }));
                }
            }
        }
    }
}

TEST_F(SamplePlaybackTest, RenderingSampleVoicesAllocatesNothing) {
    importFrames(sineFrames(kLength, kPeriod));
    set(kLoopParam, 1);
    ASSERT_NE(play(60), nullptr);
    ASSERT_NE(play(64, 127 | 0x200), nullptr);
    voices.reserve(voices.size() + 4 * kSampleRate);
    AllocationCounter counter;
    render(kSampleRate);
    EXPECT_EQ(counter.count(), 0u);
    EXPECT_TRUE(allFinite(voices));
    EXPECT_GT(peakOf(voices), 0.1f);
}

}  // namespace
}  // namespace tonvaro::test
