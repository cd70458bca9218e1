#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/store/HostPatternState.h"
#include "tests/support/FakeHost.h"
#include "tests/engine/store/PatternEngineFixture.h"

namespace tonvaro {
namespace {

using plist::Array;
using plist::Data;
using plist::Dictionary;
using plist::Value;

constexpr int kFFQ = 12;

class HostStateTest : public test::PatternEngineTest {
protected:
    // The state as a host keeps it: written out as a property list and read back.
    static Dictionary throughHost(const Dictionary& state) {
        const std::string xml = plist::toXml(state);
        auto value = plist::parse(std::span(reinterpret_cast<const uint8_t*>(xml.data()), xml.size()));
        return value && value->dictionary() ? *value->dictionary() : Dictionary{};
    }
    // The same keys with the same values, numbers compared by value: the
    // store gives back numbers it read as reals.
    static bool sameEntries(const Dictionary& a, const Dictionary& b) {
        if (a.size() != b.size()) return false;
        for (const auto& [key, value] : a) {
            auto other = b.find(key);
            if (other == b.end()) return false;
            const bool equal = value.number() ? value.number() == other->second.number() : value == other->second;
            if (!equal) return false;
        }
        return true;
    }
    // Carries out the queued switch as the render thread would.
    static void render(QBDSP& e) {
        waitForRenderCycle(e);
        e.applyLoadedPatternSettings();
        waitForRenderCycle(e);
    }
    static const Array& patternsOf(const Dictionary& state) {
        return *state.at(std::string(hoststate::kPatternArray)).array();
    }
};

TEST_F(HostStateTest, AProjectOpenedOnAnotherDeviceSoundsAsSaved) {
    QBDSP& e = *engine;
    test::setNote(e, 0, 3, 36);
    test::automate(e, 1, kFFQ, 9, 0.6f);
    std::strcpy(e.partRecord(1).label, "Pad");
    const crypto::Md4Digest digest = giveSample(e, 2, "vox.wav", {100, -100, 50})->hash;
    e.pastePart(e.copyPart(2), 5, QBDSP::kPasteSound);  // two parts, one sample
    waitForRenderCycle(e);
    giveSample(e, 6, "own.wav", {9, 9});
    ASSERT_TRUE(e.savePattern(-1000));  // the plug-in's own slot names both samples
    e.patternName = "Edited";
    e.patternNumber = 5;  // user pattern 5, edited but not saved

    const std::optional<Dictionary> state = e.getFullCurrentPatternStateAU();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->at("patternNumber"), Value(5));
    EXPECT_EQ(state->at("patternName"), Value("Edited"));
    EXPECT_EQ(state->at("samples").array()->size(), 2u);
    const Dictionary saved = throughHost(*state);

    moveToAnotherDevice();
    auto restored = freshEngine();
    EXPECT_EQ(restored->putFullCurrentPatternStateAU(saved), 1);
    render(*restored);
    EXPECT_EQ(restored->patternNumber, 5);
    EXPECT_EQ(restored->patternName, "Edited");
    ASSERT_NE(restored->partRecord(2).sample, nullptr);
    EXPECT_EQ(restored->partRecord(2).sample->hash, digest);
    EXPECT_EQ(restored->partRecord(5).sample, restored->partRecord(2).sample);
    const int16_t* frames = restored->partRecord(2).sample->data;
    EXPECT_EQ(std::vector<int16_t>(frames, frames + 3), (std::vector<int16_t>{100, -100, 50}));
    EXPECT_EQ(restored->au_sample_hashes.size(), 2u);

    const std::optional<Dictionary> again = restored->getFullCurrentPatternStateAU();
    ASSERT_TRUE(again);
    EXPECT_EQ(patternsOf(*again)[0], patternsOf(saved)[0]);
    EXPECT_TRUE(sameEntries(*patternsOf(*again)[1].dictionary(), *patternsOf(saved)[1].dictionary()));
    EXPECT_EQ(again->at("samples"), saved.at("samples"));
}

// The first bar of the transport from beat 0, bus 0 as the host gets it,
// with the engine's random source seeded as given.
std::vector<float> firstBar(QBDSP& e, uint64_t seed) {
    e.init(2, 48000);
    test::FakeHost host;
    host.giveMusicalContext = host.giveTransportState = host.giveMidiOutput = false;
    host.attach(e);
    e.random.seed(seed);
    e.safeSetTimeline(0);
    std::vector<float> output;
    host.render(e, 96000, 512, [&](uint64_t) {
        for (uint32_t i = 0; i < 512; ++i) {
            output.push_back(e.outputBus[0][i].left);
            output.push_back(e.outputBus[0][i].right);
        }
    });
    return output;
}

TEST_F(HostStateTest, TheRestoredPatternPlaysAsTheSavedOne) {
    QBDSP& e = *engine;
    test::setNote(e, 0, 0, 48);
    test::setNote(e, 0, 8, 55);
    std::vector<int16_t> ramp(4000);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t((i * 37) % 20000 - 10000);
    giveSample(e, 2, "ramp.wav", ramp);
    test::setNote(e, 2, 4, 60);
    test::automate(e, 0, kFFQ, 8, 0.2f);
    const Dictionary state = throughHost(*e.getFullCurrentPatternStateAU());

    moveToAnotherDevice(true);
    auto restored = freshEngine();
    ASSERT_EQ(restored->putFullCurrentPatternStateAU(state), 1);
    render(*restored);

    const std::vector<float> original = firstBar(e, 42);
    EXPECT_TRUE(std::any_of(original.begin(), original.end(), [](float v) { return v != 0; }));
    EXPECT_EQ(firstBar(*restored, 42), original);
}

TEST_F(HostStateTest, StatesThatCannotBeRestoredAreRefused) {
    QBDSP& e = *engine;
    const Dictionary state = *e.getFullCurrentPatternStateAU();
    for (const Value& number : {Value(300), Value(2048 + 1), Value(4096 * 2 + 2048), Value(-5), Value(99999),
                                Value("5"), Value(2.5)}) {
        Dictionary refused = state;
        refused["patternNumber"] = number;
        EXPECT_EQ(e.putFullCurrentPatternStateAU(refused), 0);
    }
    Dictionary noPatterns = state;
    noPatterns.erase("patternArray");
    EXPECT_EQ(e.putFullCurrentPatternStateAU(noPatterns), 0);
    noPatterns["patternArray"] = "not an array";
    EXPECT_EQ(e.putFullCurrentPatternStateAU(noPatterns), 0);
    EXPECT_FALSE(e.duduvaPatternReady.load());
    // Without its current pattern a state restores the own slot only: the
    // restore slot may hold an older state's pattern, which must not play.
    Dictionary ownSlotOnly = state;
    ownSlotOnly["patternArray"] = Array{"no pattern", patternsOf(state)[1]};
    EXPECT_EQ(e.putFullCurrentPatternStateAU(ownSlotOnly), 1);
    EXPECT_FALSE(e.duduvaPatternReady.load());

    e.globals.SSongMode = 1;
    EXPECT_FALSE(e.getFullCurrentPatternStateAU());
    EXPECT_EQ(e.putFullCurrentPatternStateAU(state), 0);
}

TEST_F(HostStateTest, AStateWithoutNumberKeepsTheCurrentOne) {
    QBDSP& e = *engine;
    test::setNote(e, 4, 0, 50);
    Dictionary state = *e.getFullCurrentPatternStateAU();
    state.erase("patternNumber");
    auto restored = freshEngine();
    restored->patternNumber = 17;
    EXPECT_EQ(restored->putFullCurrentPatternStateAU(state), 1);
    render(*restored);
    EXPECT_EQ(restored->patternNumber, 17);
    EXPECT_TRUE(restored->partRecord(4).notes[0].on);
}

TEST_F(HostStateTest, OnlySamplesThatAreWhatTheyClaimReachThePool) {
    QBDSP& e = *engine;
    giveSample(e, 1, "real.wav", {1, 2});
    Dictionary state = *e.getFullCurrentPatternStateAU();
    const Dictionary genuine = *state.at("samples").array()->front().dictionary();
    Dictionary forged = genuine;
    forged["data"] = Data(genuine.at("data").data()->size(), 0);  // other audio under the same digest
    Dictionary broken = genuine;
    broken["length"] = 1 << 20;  // more frames than the data holds
    state["samples"] = Array{forged, broken, "junk"};

    moveToAnotherDevice();
    auto restored = freshEngine();
    const Dictionary before = catalogue();
    EXPECT_EQ(restored->putFullCurrentPatternStateAU(state), 1);
    EXPECT_EQ(catalogue(), before);
    render(*restored);
    EXPECT_EQ(restored->partRecord(1).sample, nullptr);
}

}  // namespace
}  // namespace tonvaro
