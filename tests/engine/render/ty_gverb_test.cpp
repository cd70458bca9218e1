#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/render/ty_gverb.h"

namespace tonvaro {
namespace {

// The send effect's record: maximum room 150, room 50, 1.5 s, damping 0.1,
// spread 3, bandwidth 0.75, early and tail levels -15 and -10 dB.
std::unique_ptr<ty_gverb> makeRecord(int rate = 48000) {
    return std::make_unique<ty_gverb>(rate, 150.0f, 50.0f, 1.5f, 0.1f, 3.0f, 0.75f, 0.17782794f, 0.31622776f);
}

std::size_t length(const ty_gverb::Diffuser& d) { return d.buffer.size(); }

bool isSilent(const std::vector<float>& v) {
    return std::all_of(v.begin(), v.end(), [](float x) { return x == 0.0f; });
}

TEST(GVerbRecord, LengthsAtFortyEightKilohertz) {
    auto g = makeRecord();
    EXPECT_EQ(g->rate, 48000);
    for (const auto& line : g->networkLines) EXPECT_EQ(line.buffer.size(), 22176u);
    EXPECT_EQ(g->networkLengths, (std::array<int32_t, 4>{7059, 5763, 4991, 4464}));
    EXPECT_EQ(length(g->leftDiffusers[0]), 699u);
    EXPECT_EQ(length(g->leftDiffusers[1]), 529u);
    EXPECT_EQ(length(g->leftDiffusers[2]), 1894u);
    EXPECT_EQ(length(g->leftDiffusers[3]), 1341u);
    EXPECT_EQ(length(g->rightDiffusers[0]), 699u);
    EXPECT_EQ(length(g->rightDiffusers[1]), 525u);
    EXPECT_EQ(length(g->rightDiffusers[2]), 1870u);
    EXPECT_EQ(length(g->rightDiffusers[3]), 1368u);
    EXPECT_EQ(g->leftDiffusers[1].coefficient, 0.75f);
    EXPECT_EQ(g->rightDiffusers[3].coefficient, 0.625f);
    EXPECT_EQ(g->tapLine.buffer.size(), 44000u);
    EXPECT_EQ(g->taps, (std::array<int32_t, 4>{2899, 2122, 1099, 5}));

    const double alpha = std::pow(0.001, 1.0 / 72000.0);
    EXPECT_DOUBLE_EQ(g->alpha, alpha);
    EXPECT_FLOAT_EQ(g->networkGains[0], -float(std::pow(alpha, 7059)));
    EXPECT_FLOAT_EQ(g->tapGains[1], float(std::pow(alpha, 2122)));
    EXPECT_FLOAT_EQ(g->inputDamper.damping, 0.25f);
    EXPECT_EQ(g->networkDampers[2].damping, 0.1f);
}

TEST(GVerbRecord, RoomSizeStaysInsideTheLines) {
    auto g = makeRecord();
    g->setRoomSize(9.5f);
    float largest = 48000.0f * 9.5f * 0.00294f;
    EXPECT_EQ(g->networkLengths[0], std::lround(largest));
    EXPECT_EQ(g->networkLengths[3], std::lround(0.63245f * largest));
    EXPECT_EQ(g->taps[0], 5 + std::lround(0.41f * largest));
    EXPECT_EQ(g->taps[3], 5);

    for (float size : {0.5f, std::numeric_limits<float>::quiet_NaN()}) {
        g->setRoomSize(size);
        EXPECT_EQ(g->roomSize, 1.0f);
    }
    g->setRoomSize(1e6f);
    EXPECT_EQ(g->roomSize, 150.0f);
    for (int i = 0; i < ty_gverb::kOrder; ++i) {
        EXPECT_LT(std::size_t(g->networkLengths[i]), g->networkLines[i].buffer.size());
        EXPECT_LT(std::size_t(g->taps[i]), g->tapLine.buffer.size());
    }
}

TEST(GVerbRecord, RevTimeRetimesTheNetworkNotTheTaps) {
    auto g = makeRecord();
    float tapGain = g->tapGains[0];
    g->setRevTime(3.0f);
    const double alpha = std::pow(0.001, 1.0 / (48000.0 * 3.0));
    EXPECT_NEAR(g->alpha, alpha, 1e-12);
    EXPECT_FLOAT_EQ(g->networkGains[2], -float(std::pow(alpha, g->networkLengths[2])));
    EXPECT_EQ(g->tapGains[0], tapGain);

    g->setDamping(0.5f);
    g->setInputBandwidth(0.8f);
    EXPECT_EQ(g->networkDampers[3].damping, 0.5f);
    EXPECT_FLOAT_EQ(g->inputDamper.damping, 0.2f);
}

TEST(GVerbRecord, FlushSilencesEveryLineAndState) {
    auto g = makeRecord();
    for (auto& line : g->networkLines) std::fill(line.buffer.begin(), line.buffer.end(), 0.5f);
    for (auto& d : g->leftDiffusers) std::fill(d.buffer.begin(), d.buffer.end(), 0.5f);
    for (auto& d : g->rightDiffusers) std::fill(d.buffer.begin(), d.buffer.end(), 0.5f);
    std::fill(g->tapLine.buffer.begin(), g->tapLine.buffer.end(), 0.5f);
    g->inputDamper.delay = 0.5f;
    g->networkDampers[1].delay = 0.5f;
    g->d[0] = g->u[1] = g->f[2] = 0.5f;
    g->flush();
    for (const auto& line : g->networkLines) EXPECT_TRUE(isSilent(line.buffer));
    for (const auto& d : g->leftDiffusers) EXPECT_TRUE(isSilent(d.buffer));
    for (const auto& d : g->rightDiffusers) EXPECT_TRUE(isSilent(d.buffer));
    EXPECT_TRUE(isSilent(g->tapLine.buffer));
    EXPECT_EQ(g->inputDamper.delay, 0.0f);
    EXPECT_EQ(g->networkDampers[1].delay, 0.0f);
    EXPECT_EQ(g->d[0] + g->u[1] + g->f[2], 0.0f);
    EXPECT_FLOAT_EQ(g->inputDamper.damping, 0.25f);  // settings stay
}

// Plays `input` through the record, one sample at a time.
std::vector<Stereo32> play(ty_gverb& g, const std::vector<float>& input) {
    std::vector<Stereo32> out;
    out.reserve(input.size());
    for (float x : input) out.push_back(g.process(x));
    return out;
}

double energy(const std::vector<Stereo32>& v, std::size_t begin, std::size_t end) {
    double sum = 0;
    for (std::size_t i = begin; i < end; ++i) sum += double(v[i].left) * v[i].left + double(v[i].right) * v[i].right;
    return sum;
}

// A sample that is not a number, infinite or absurdly loud counts as
// silence: the tail of the earlier input goes on exactly as after a zero.
TEST(GVerbRecord, UnusableInputCountsAsSilence) {
    std::vector<float> input(48000);
    input[0] = 1.0f;
    input[500] = 0.5f;
    auto reference = makeRecord();
    const std::vector<Stereo32> expected = play(*reference, input);
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1e6f}) {
        SCOPED_TRACE(bad);
        std::vector<float> spoiled = input;
        spoiled[1000] = bad;
        auto g = makeRecord();
        const std::vector<Stereo32> out = play(*g, spoiled);
        for (std::size_t i = 0; i < out.size(); ++i) {
            ASSERT_EQ(out[i].left, expected[i].left) << i;
            ASSERT_EQ(out[i].right, expected[i].right) << i;
        }
        EXPECT_GT(energy(out, 20000, 24000), 0.0);
    }
}

// Without damping the tail falls 60 dB per reverb time; damping only makes
// it fall faster. The two sides are diffused apart.
TEST(GVerbRecord, TheTailFollowsTheReverbTime) {
    for (int rate : {44100, 48000}) {
        SCOPED_TRACE(rate);
        auto g = makeRecord(rate);
        g->setDamping(0.0f);
        g->setRevTime(2.0f);
        std::vector<float> input(std::size_t(2 * rate));
        input[0] = 1.0f;
        const std::vector<Stereo32> out = play(*g, input);
        const auto window = std::size_t(rate / 10);
        const double first = energy(out, std::size_t(rate / 2), std::size_t(rate / 2) + window);
        const double second = energy(out, std::size_t(3 * rate / 2), std::size_t(3 * rate / 2) + window);
        EXPECT_NEAR(10.0 * std::log10(second / first), -30.0, 2.0);  // one second of a 2 s reverb time

        double difference = 0;
        for (std::size_t i = 0; i < out.size(); ++i) difference += std::fabs(out[i].left - out[i].right);
        EXPECT_GT(difference, 1.0);

        auto damped = makeRecord(rate);
        damped->setDamping(0.5f);
        damped->setRevTime(2.0f);
        const std::vector<Stereo32> dull = play(*damped, input);
        EXPECT_LT(energy(dull, std::size_t(3 * rate / 2), std::size_t(3 * rate / 2) + window), 0.5 * second);
    }
}

}  // namespace
}  // namespace tonvaro
