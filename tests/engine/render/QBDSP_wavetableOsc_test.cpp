#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/store/SampleCache.h"
#include "tests/engine/render/VoiceSession.h"
#include "tests/support/AllocationCounter.h"

namespace tonvaro::test {
namespace {

constexpr int kValuesPerWave = 4480;
constexpr int kLevelOffset[18] = {0,    1024, 2048, 2560, 3072, 3328, 3584, 3712, 3840,
                                  3904, 3968, 4032, 4096, 4160, 4224, 4288, 4352, 4416};
constexpr int kWavetablePart = 0xFF00;

// A table in the stored layout whose wave w is a sine of amplitude
// amplitudes[w] at every level.
struct MemoryWavetable {
    std::vector<int16_t> values;
    one_cached_sample slot;

    explicit MemoryWavetable(const std::vector<double>& amplitudes) {
        values.resize(amplitudes.size() * kValuesPerWave);
        for (size_t w = 0; w < amplitudes.size(); ++w) {
            for (int level = 0; level < 18; ++level) {
                const int n = 1024 >> std::min(level >> 1, 4);
                for (int i = 0; i < n; ++i)
                    values[w * kValuesPerWave + size_t(kLevelOffset[level] + i)] =
                        int16_t(std::lround(amplitudes[w] * std::sin(2 * std::numbers::pi * i / n)));
            }
        }
        slot.data = values.data();
        slot.length = int32_t(values.size());
        slot.waves = int32_t(amplitudes.size());
        slot.loaded = 1;
    }
};

struct WavetableSession : VoiceSession {
    explicit WavetableSession(MemoryWavetable& table, float position) {
        useType(kWavetablePart, position, 0);
        part().sample = &table.slot;
    }
};

TEST(WavetableOscillator, OneWavePlaysThatWaveWhateverThePosition) {
    MemoryWavetable table({12000});
    std::vector<float> reference;
    for (const float position : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(position);
        WavetableSession s(table, position);
        ASSERT_NE(s.play(57), nullptr);  // 220 Hz
        s.render(9600);
        EXPECT_NEAR(zeroCrossingFrequency(s.voices, 2 * s.rate, 2000), 220.0, 220.0 * 0.02);
        if (reference.empty()) {
            reference = s.voices;
        } else {
            EXPECT_EQ(s.voices, reference);
        }
    }
    EXPECT_GT(rmsOf(reference, 4000), 0.05);
}

// The position glides to its target and moves through the waves: the last
// of four waves, four times as loud as the first, takes over.
TEST(WavetableOscillator, PositionEnvelopeMovesThroughTheWaves) {
    MemoryWavetable table({3000, 6000, 9000, 12000});
    WavetableSession first(table, 0), last(table, 1);
    for (WavetableSession* s : {&first, &last}) {
        ASSERT_NE(s->play(57), nullptr);
        s->render(48000);
    }
    const size_t late = 80000;
    EXPECT_NEAR(rmsOf(last.voices, late) / rmsOf(first.voices, late), 4.0, 0.2);
    EXPECT_LT(rmsOf(last.voices, 2000, 4000), rmsOf(last.voices, late));
}

// A phase multiplier above 1 ("Osc Edit 2") plays the wave faster and holds
// its first value for the rest of the period: the pitch stays, the
// spectrum brightens.
TEST(WavetableOscillator, PhaseMultiplierBrightensAtTheSamePitch) {
    MemoryWavetable table({12000});
    VoiceSession plain, multiplied;
    plain.useType(kWavetablePart, 0, 0);
    multiplied.useType(kWavetablePart, 0, 0.6f);
    for (VoiceSession* s : {&plain, &multiplied}) {
        s->part().sample = &table.slot;
        ASSERT_NE(s->play(45), nullptr);  // 110 Hz
        s->render(24000);
    }
    const double rate = 2 * plain.rate;
    EXPECT_GT(magnitudeAt(plain.voices, 110, rate, 4000), 10 * magnitudeAt(plain.voices, 330, rate, 4000));
    EXPECT_GT(magnitudeAt(multiplied.voices, 330, rate, 4000), 0.2 * magnitudeAt(multiplied.voices, 110, rate, 4000));
}

// A table claiming more waves than its slot holds reads only what is there.
TEST(WavetableOscillator, WaveCountBeyondTheSlotStaysInside) {
    MemoryWavetable table({12000, 6000});
    table.slot.waves = 1000;
    WavetableSession s(table, 1);
    ASSERT_NE(s.play(100), nullptr);
    s.reserve(24000);
    AllocationCounter counter;
    s.render(24000);
    EXPECT_EQ(counter.count(), 0u);
    EXPECT_TRUE(allFinite(s.voices));
    EXPECT_GT(peakOf(s.voices), 0.01f);
}

}  // namespace
}  // namespace tonvaro::test
