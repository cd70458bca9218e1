#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>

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

}  // namespace
}  // namespace tonvaro
