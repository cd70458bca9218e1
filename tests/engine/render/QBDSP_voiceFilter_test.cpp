#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "engine/core/PartSetup.h"
#include "tests/engine/render/VoiceSession.h"

namespace tonvaro {
namespace {

using test::VoiceSession;

// The filter of one voice driven directly, at a fixed frequency coefficient
// on every grid point (the grid of a 512-frame stretch).
struct FilterBench {
    VoiceSession s;
    one_voice voice;
    one_part_param& part = s.part();

    FilterBench(uint32_t type, float resonance, float coefficient) {
        s.render(512);
        part.filterType = type;
        part.filterQ = resonance;
        precompute_Q(part);
        std::fill(std::begin(s.e().filterEnv), std::end(s.e().filterEnv), coefficient);
        voice.sampleStartOffset = 0;
        s.e().currentVoice = &voice;
        s.e().currentPart = &part;
    }

    // The filter's output for an input, run in stretches of 1024 samples.
    std::vector<float> run(std::vector<float> x) {
        for (size_t from = 0; from < x.size(); from += 1024)
            s.e().applyVoiceFilter(x.data() + from, uint32_t(std::min<size_t>(1024, x.size() - from)));
        return x;
    }

    // The gain for a sine of `cycles` per sample, once settled.
    double gainAt(double cycles) {
        std::vector<float> sine(65536);
        for (size_t i = 0; i < sine.size(); ++i) sine[i] = float(std::sin(2 * std::numbers::pi * cycles * double(i)));
        const std::vector<float> out = run(sine);
        return 2 * test::magnitudeAt(out, cycles, 1.0, 32768);
    }
};

TEST(VoiceFilter, OffAndUnknownTypesLeaveTheSignalBitForBit) {
    for (const uint32_t type : {0u, 18u, 255u}) {
        SCOPED_TRACE(type);
        FilterBench bench(type, 0.9f, 0.3f);
        std::vector<float> x(4096);
        Random random(7);
        for (float& v : x) v = std::bit_cast<float>(random.next32() & 0xBF7FFFFFu);  // finite, any sign and scale
        x[3] = -0.0f;
        x[4] = std::numeric_limits<float>::denorm_min();
        const std::vector<float> out = bench.run(x);
        EXPECT_EQ(std::memcmp(out.data(), x.data(), x.size() * sizeof(float)), 0);
        EXPECT_EQ(bench.voice.fskip, 0);
    }
}

TEST(VoiceFilter, EachOutputPassesItsBand) {
    // Coefficient 0.05 without resonance: the centre lies near 0.014 cycles
    // per sample; test tones about 25 times below and above it.
    constexpr double kLow = 0.0005, kHigh = 0.35;
    enum Band { Block, Pass };
    struct Case {
        const char* name;
        uint32_t type;
        Band low, high;
    };
    const Case cases[] = {
        {"LP", 1, Pass, Block},          {"LP 4-Pole", 3, Pass, Block},          {"BP", 5, Block, Block},
        {"BP 4-Pole", 7, Block, Block},  {"HP", 9, Block, Pass},                 {"HP 4-Pole", 11, Block, Pass},
        {"PEAK", 13, Pass, Pass},        {"Notch", 17, Pass, Pass},              {"LP Softclip", 2, Pass, Block},
        {"BP Softclip", 6, Block, Block}, {"HP 4-Pole Softclip", 12, Block, Pass},
    };
    const auto expectBand = [](double gain, Band band) {
        if (band == Pass) {
            EXPECT_GT(gain, 0.8);
            EXPECT_LT(gain, 1.25);
        } else {
            EXPECT_LT(gain, 0.1);  // a band-pass falls by one pole per side
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectBand(FilterBench(c.type, 0, 0.05f).gainAt(kLow), c.low);
        expectBand(FilterBench(c.type, 0, 0.05f).gainAt(kHigh), c.high);
    }
    // The centre itself: the band-pass passes it, the notch takes it out.
    FilterBench band(5, 0, 0.05f);
    band.run(std::vector<float>(32, 0));
    const double centre = std::asin(band.voice.filter.F / 2) / std::numbers::pi;
    EXPECT_GT(FilterBench(5, 0, 0.05f).gainAt(centre), 0.45);
    EXPECT_LT(FilterBench(17, 0, 0.05f).gainAt(centre), 0.05);
}

TEST(VoiceFilter, EveryTypeStaysBoundedAtFullResonanceAcrossACutoffSweep) {
    for (uint32_t type = 1; type <= 17; ++type) {
        SCOPED_TRACE(type);
        VoiceSession s;
        s.useType(0);  // "SAW"
        s.set(15, float(type));
        s.set(13, 1);     // full resonance
        s.set(12, 0.2f);  // the envelope sweeps the cutoff up and back
        s.set(14, 1);
        s.envelope(0.3f, 0.4f, 0, 0, false);
        s.play(48);
        s.render(48000);
        EXPECT_TRUE(test::allFinite(s.voices));
        // Resonance is loud by design (a 4-pole peak reaches about 130 here);
        // the part level's corrector brings it back, and a runaway would not.
        EXPECT_LT(test::peakOf(s.voices) * s.part().filterVolumeCorrector, 10.0f);
        EXPECT_GT(test::rmsOf(s.voices), 0.01);
    }
}

}  // namespace
}  // namespace tonvaro
