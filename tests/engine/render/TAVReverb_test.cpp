#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/render/TAVReverb.h"

namespace tonvaro {
namespace {

bool linesAreSilent(const TAVReverb& r) {
    return std::all_of(std::begin(r.lines), std::end(r.lines), [](const auto& line) {
        return std::all_of(std::begin(line), std::end(line), [](float v) { return v == 0.0f; });
    });
}

void dirty(TAVReverb& r) {
    for (auto& line : r.lines) std::fill(std::begin(line), std::end(line), 0.3f);
    r.bandwidthState = r.bandwidthStatePrevious = 0.1f;
    r.leftDampingState = r.rightDampingStatePrevious = 0.2f;
    r.writePositions[4] = 321;
    r.predelayPosition = 77;
    r.inputDiffusion1 = r.damping = 0.9f;
    r.predelay = 10;
}

TEST(PlateReverb, ConstructedForFortyEightKilohertz) {
    auto r = std::make_unique<TAVReverb>();
    EXPECT_EQ(r->sampleRate, 48000);
    EXPECT_EQ(r->predelay, 1003);
    EXPECT_EQ(r->bandwidth, 0.6f);
    EXPECT_EQ(r->inputDiffusion1, 0.78f);
    EXPECT_EQ(r->inputDiffusion2, 0.625f);
    EXPECT_EQ(r->decay, 0.1f);
    EXPECT_EQ(r->decayDiffusion1, 0.7f);
    EXPECT_EQ(r->damping, 0.4f);
    EXPECT_EQ(r->decayDiffusion2, 0.54f);
    EXPECT_TRUE(linesAreSilent(*r));
}

TEST(PlateReverb, SampleRateSnapsToTheTableRates) {
    struct Case {
        float rate;
        int tableRate;
        int predelay;
    };
    auto r = std::make_unique<TAVReverb>();
    for (Case c : {Case{22050, 44100, 922}, Case{44100, 44100, 922}, Case{48000, 48000, 1003},
                   Case{66000, 48000, 1003}, Case{66001, 88200, 1844}, Case{94999, 88200, 1844},
                   Case{95000, 96000, 2006}, Case{192000, 96000, 2006}}) {
        r->setSampleRate(44100.0f);
        r->setSampleRate(96000.0f);  // a change either way, so every case applies
        r->setSampleRate(c.rate);
        EXPECT_EQ(r->sampleRate, c.tableRate) << c.rate;
        EXPECT_EQ(r->predelay, c.predelay) << c.rate;
    }
}

TEST(PlateReverb, ARateChangeRestoresTheTankAndClearsOnlyOnce) {
    auto r = std::make_unique<TAVReverb>();
    r->setDecay(0.8f);
    r->setBandwidth(0.9f);
    dirty(*r);
    r->setSampleRate(44100.0f);
    EXPECT_TRUE(linesAreSilent(*r));
    EXPECT_EQ(r->bandwidthState, 0.0f);
    EXPECT_EQ(r->leftDampingState, 0.0f);
    EXPECT_EQ(r->rightDampingStatePrevious, 0.0f);
    EXPECT_EQ(r->inputDiffusion1, 0.78f);
    EXPECT_EQ(r->damping, 0.4f);
    EXPECT_EQ(r->predelay, 922);
    EXPECT_EQ(r->decay, 0.8f);  // decay and bandwidth are the owner's
    EXPECT_EQ(r->bandwidth, 0.9f);

    dirty(*r);
    r->setSampleRate(44100.0f);
    r->setSampleRate(32000.0f);  // another rate of the same table
    EXPECT_FALSE(linesAreSilent(*r));
    EXPECT_EQ(r->predelay, 10);
}

TEST(PlateReverb, ResetStateKeepsPositionsAndCoefficients) {
    auto r = std::make_unique<TAVReverb>();
    dirty(*r);
    r->resetState();
    EXPECT_TRUE(linesAreSilent(*r));
    EXPECT_EQ(r->bandwidthState, 0.0f);
    EXPECT_EQ(r->bandwidthStatePrevious, 0.0f);
    EXPECT_EQ(r->leftDampingState, 0.0f);
    EXPECT_EQ(r->rightDampingStatePrevious, 0.0f);
    EXPECT_EQ(r->writePositions[4], 321);
    EXPECT_EQ(r->predelayPosition, 77);
    EXPECT_EQ(r->damping, 0.9f);
    EXPECT_EQ(r->predelay, 10);
}

// The frames of an impulse response, at the reverb's current rate.
std::vector<Stereo32> impulseResponse(TAVReverb& r, std::size_t frames) {
    std::vector<Stereo32> out;
    out.reserve(frames);
    out.push_back(r.processReverb(1.0f));
    while (out.size() < frames) out.push_back(r.processReverb(0.0f));
    return out;
}

int firstSounding(const std::vector<Stereo32>& out) {
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i].left != 0.0f || out[i].right != 0.0f) return int(i);
    }
    return -1;
}

// The input arrives after the predelay and the shortest output tap (on the
// right tank half's first delay): each rate runs its own table.
TEST(PlateReverb, EachRateHearsItsFirstTapAfterItsPredelay) {
    struct Case {
        float rate;
        int predelay, firstTap;
    };
    for (Case c : {Case{44100, 922, 266}, Case{48000, 1003, 290}, Case{88200, 1844, 532}, Case{96000, 2006, 579}}) {
        SCOPED_TRACE(c.rate);
        auto r = std::make_unique<TAVReverb>();
        r->setSampleRate(c.rate);
        r->setDecay(0.5f);
        const std::vector<Stereo32> out = impulseResponse(*r, std::size_t(c.rate));
        EXPECT_EQ(firstSounding(out), c.predelay + c.firstTap);
        EXPECT_NE(out[c.predelay + c.firstTap].left, out[c.predelay + c.firstTap].right);
    }
}

// With decay 0 nothing recirculates: the second half of each tank half stays
// silent and only the taps on the first delays carry the diffused input.
TEST(PlateReverb, WithoutDecayNothingRecirculates) {
    auto r = std::make_unique<TAVReverb>();
    r->setDecay(0.0f);
    const std::vector<Stereo32> out = impulseResponse(*r, 20000);
    for (int line : {6, 7, 10, 11}) {
        EXPECT_TRUE(std::all_of(std::begin(r->lines[line]), std::end(r->lines[line]), [](float v) { return v == 0.0f; }))
            << line;
    }
    EXPECT_GT(firstSounding(out), 0);
}

TEST(PlateReverb, ATailDecaysAndAZeroPredelayReadsTheSampleJustWritten) {
    auto r = std::make_unique<TAVReverb>();
    r->setDecay(0.5f);  // about 50 dB a second
    const std::vector<Stereo32> out = impulseResponse(*r, 96000);
    auto level = [&](std::size_t from) {
        double sum = 0;
        for (std::size_t i = from; i < from + 4800; ++i) sum += std::fabs(out[i].left) + std::fabs(out[i].right);
        return sum;
    };
    EXPECT_GT(level(4800), 0.0);
    EXPECT_LT(level(90000), 1e-3 * level(4800));

    r->resetState();
    r->setPredelay(0);
    r->processReverb(1.0f);
    EXPECT_FLOAT_EQ(r->bandwidthState, 0.6f * 0.44f);
}

}  // namespace
}  // namespace tonvaro
