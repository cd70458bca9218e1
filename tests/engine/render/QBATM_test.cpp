/*
 * Checks the storage side of automation: how values are packed into steps, how addresses are
 * reduced to track codes, and how tracks are loaded, exported, edited, copied and shifted. Nothing
 * is rendered; the tests call the methods and then look into the tracks. A code is first reduced
 * by trackCode, then matched to a track that holds it or given a free one, and refused calls must
 * leave the tracks as they were. Part, pattern and song automation share the same type but differ
 * in track length and in whether the part stays in the address.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/QBATM.h"

namespace tonvaro {
namespace {

constexpr int kCutoff = 12;                      // part parameter "Filter Cutoff"
constexpr int kPart3Cutoff = 3 * 64 + kCutoff;   // its full address on part 3
constexpr int kMfxOn = 1027;

// A step list of `length` unset steps with some set.
std::vector<uint16_t> stepsWith(int length, std::initializer_list<std::pair<int, float>> set) {
    // Starts from 0, the unset mark. A step set to 0.0 is stored as 0x4000, so the two stay apart
    // in the comparisons below.
    std::vector<uint16_t> steps(size_t(length), 0);
    for (auto [step, value] : set) steps[size_t(step)] = QBATM::encodeStep(value);
    return steps;
}

class AutomationTest : public ::testing::Test {
protected:
    // Must come before the automations, which take its pointer while the fixture is being built.
    // They stand on their own and are not the ones the engine owns, but they read the engine's
    // pattern and part settings.
    std::unique_ptr<QBDSP> engine = std::make_unique<QBDSP>();
    QBATM part{engine.get(), 3};
    QBATM pattern{engine.get(), -1};
    QBATM song{engine.get(), QBATM::kSongSteps, QBATM::kSongAutomation};
};

TEST_F(AutomationTest, ConstructionDefaults) {
    struct Case {
        const QBATM* atm;
        int partIndex, trackLength;
        bool songLevel;
    };
    const Case cases[] = {{&part, 3, 128, false}, {&pattern, -1, 128, false}, {&song, 0, 512, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.partIndex);
        EXPECT_EQ(c.atm->engine, engine.get());
        EXPECT_EQ(c.atm->partIndex, c.partIndex);
        EXPECT_EQ(c.atm->trackLength, c.trackLength);
        EXPECT_EQ(c.atm->songLevel, c.songLevel);
        EXPECT_EQ(c.atm->songIndex, -1);
        EXPECT_EQ(c.atm->songEntry, -1);
        EXPECT_EQ(c.atm->recorderCount, 0);
        EXPECT_EQ(c.atm->usedTrackCount(), 0);
        for (const auto& t : c.atm->tracks) {
            EXPECT_EQ(t.parameterCode, 0);
            EXPECT_TRUE(t.empty);
            EXPECT_FALSE(t.recording || t.bypassed);
            EXPECT_EQ(t.lastRecordedStep, -1);
            EXPECT_EQ(t.firstRecordedStep, -1);
        }
    }
    // A song length is held to the storage and cut to whole bars of 16 steps: 1000 becomes 512,
    // and 40 becomes 32, which is two bars.
    EXPECT_EQ(QBATM(engine.get(), 1000, QBATM::kSongAutomation).trackLength, 512);
    EXPECT_EQ(QBATM(engine.get(), 40, QBATM::kSongAutomation).trackLength, 32);
}

TEST(AutomationSteps, EncodingKeepsValuesInTheFourteenBits) {
    const struct {
        float value;
        uint16_t stored;
    } cases[] = {
        {1.0f, 0x7FFF}, {0.0f, 0x4000}, {0.5f, 0x4000 | 8191},
        {2.0f, 0x7FFF}, {-1.0f, 0x4000}, {std::nanf(""), 0x4000},  // out of range: held to 0..1
    };
    // Bit 0x4000 marks a step as set and the 14 bits below it hold the value. For 0.5 that is 0.5
    // * 16383 = 8191.5, cut to 8191.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(QBATM::encodeStep(c.value), c.stored);
    }
    EXPECT_EQ(QBATM::decodeStep(0x7FFF), 1.0f);
    EXPECT_EQ(QBATM::decodeStep(0x4000), 0.0f);
    EXPECT_FALSE(QBATM::isSet(0));
    EXPECT_TRUE(QBATM::isSet(0x4000));
}

TEST_F(AutomationTest, CodesAreReducedAndMustNameAParameter) {
    const struct {
        int address, partCode, songCode;
    } cases[] = {
        {kPart3Cutoff, kCutoff, kPart3Cutoff},
        {kCutoff, kCutoff, kCutoff},
        {kMfxOn, kMfxOn, kMfxOn},
        {2048, 2048, 2048},    // a global setting
        {0, 0, 0},
        {64, 0, 0},            // part 1, number 0
        {49, 0, 0},            // no such part parameter
        {-5, 0, 0},
        {0xC00, 0, 0},
        {0x8205, 0, 0},        // command codes are never automated
    };
    // A result of 0 means the address cannot be automated. A part's track drops the part, so 3 *
    // 64 + 12 = 204 becomes 12, while a song track keeps 204 because it can hold the same
    // parameter of several parts.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(part.trackCode(c.address), c.partCode);
        EXPECT_EQ(song.trackCode(c.address), c.songCode);
    }
}

TEST_F(AutomationTest, LoadTrackTakesSlotsInOrderAndReloadsTheSameCode) {
    EXPECT_TRUE(part.loadTrack(kPart3Cutoff, stepsWith(128, {{0, 0.25f}})));
    EXPECT_TRUE(part.loadTrack(kCutoff + 1, stepsWith(128, {{1, 0.5f}})));
    part.tracks[0].bypassed = true;
    // The first load used address 204, which reduces to 12, so this one meets the same track. It
    // replaces the steps entirely, so step 0 is unset again, and it lifts the bypass set above.
    EXPECT_TRUE(part.loadTrack(kCutoff, stepsWith(128, {{2, 1.0f}})));  // same code: reloaded

    EXPECT_EQ(part.usedTrackCount(), 2);
    const auto& t = part.tracks[0];
    EXPECT_EQ(t.parameterCode, kCutoff);
    EXPECT_FALSE(t.bypassed || t.recording || t.empty);
    EXPECT_EQ(t.steps[0], 0);
    EXPECT_EQ(t.steps[2], 0x7FFF);
    EXPECT_EQ(part.tracks[1].parameterCode, kCutoff + 1);

    for (int code : {0, 64, 49, -3}) EXPECT_FALSE(part.loadTrack(code, stepsWith(128, {{0, 1.0f}}))) << code;
    EXPECT_EQ(part.usedTrackCount(), 2);
}

TEST_F(AutomationTest, SeventeenthParameterIsRefused) {
    // Sixteen codes fill the tracks. The calls after this are three ways of asking for a
    // seventeenth; the step edit returns nothing, so the lookup shows that it was dropped.
    for (int n = 1; n <= 16; ++n) ASSERT_TRUE(part.loadTrack(n, stepsWith(128, {}))) << n;
    EXPECT_FALSE(part.loadTrack(17, stepsWith(128, {})));
    EXPECT_FALSE(part.loadTrack1BarOnly(17, stepsWith(16, {}), 0));
    part.writeParameterToStep(17, 0.5f, 0);
    EXPECT_TRUE(part.getAutomationForParam(17).empty());
    EXPECT_TRUE(part.loadTrack(16, stepsWith(128, {})));  // a held code still loads
}

TEST_F(AutomationTest, StoredStepsOfTheWrongSizeOrValueLoadSafely) {
    // Longer than the track: cut at trackLength; steps beyond stay untouched.
    EXPECT_TRUE(part.loadTrack(kCutoff, stepsWith(512, {{127, 1.0f}, {128, 1.0f}, {511, 1.0f}})));
    EXPECT_EQ(part.tracks[0].steps[127], 0x7FFF);
    EXPECT_EQ(part.tracks[0].steps[128], 0);

    // Shorter: the missing steps are unset, also where an earlier load set them.
    EXPECT_TRUE(part.loadTrack(kCutoff, stepsWith(4, {{3, 0.5f}})));
    EXPECT_EQ(part.tracks[0].steps[3], QBATM::encodeStep(0.5f));
    EXPECT_EQ(part.tracks[0].steps[127], 0);

    // Values that are neither unset nor a set step load as unset.
    const std::vector<uint16_t> odd = {0x8000, 0x3FFF, 0xFFFF, 0xC123, 0x4000, 0x7FFF, 0x1};
    // A valid entry is 0 or lies in 0x4000 to 0x7FFF. 0x3FFF and 0x1 lack the set bit, while
    // 0x8000, 0xC123 and 0xFFFF have the bit above it.
    EXPECT_TRUE(part.loadTrack(kCutoff, odd));
    const std::vector<uint16_t> expected = {0, 0, 0, 0, 0x4000, 0x7FFF, 0};
    EXPECT_EQ(std::vector<uint16_t>(part.tracks[0].steps, part.tracks[0].steps + 7), expected);

    EXPECT_TRUE(part.loadTrack(kCutoff, {}));  // nothing stored: all unset
    EXPECT_EQ(part.tracks[0].steps[5], 0);
}

TEST_F(AutomationTest, LoadingOverARecordingEndsItAndKeepsTheCount) {
    ASSERT_TRUE(part.loadTrack(kCutoff, stepsWith(128, {})));
    // Track flag and count are set together, as a started recording leaves them. Loading must undo
    // both, or the count would report a recording that no track carries.
    part.tracks[0].recording = true;
    part.recorderCount = 1;
    EXPECT_TRUE(part.loadTrack(kCutoff, stepsWith(128, {{0, 1.0f}})));
    EXPECT_FALSE(part.tracks[0].recording);
    EXPECT_EQ(part.recorderCount, 0);
}

TEST_F(AutomationTest, LoadOneBarReplacesOnlyThatBar) {
    // Bar 2 covers indices 32 to 47, so the bar's step 0 lands on 32 and its step 15 on 47.
    EXPECT_TRUE(part.loadTrack1BarOnly(kPart3Cutoff, stepsWith(16, {{0, 1.0f}, {15, 0.5f}}), 2));
    const auto& t = part.tracks[0];
    EXPECT_EQ(t.parameterCode, kCutoff);
    EXPECT_FALSE(t.empty);
    for (int s = 0; s < 128; ++s) {
        const uint16_t want = s == 32 ? 0x7FFF : s == 47 ? QBATM::encodeStep(0.5f) : 0;
        ASSERT_EQ(t.steps[s], want) << s;
    }
    EXPECT_TRUE(part.loadTrack1BarOnly(kCutoff, stepsWith(16, {{1, 0.0f}}), 0));
    EXPECT_EQ(t.steps[1], 0x4000);
    EXPECT_EQ(t.steps[32], 0x7FFF);  // other bars kept

    // A part track of 128 steps has bars 0 to 7. The bar is refused before a track is taken, so
    // the new code leaves the count at 1.
    for (int bar : {-1, 8}) EXPECT_FALSE(part.loadTrack1BarOnly(kCutoff + 1, stepsWith(16, {}), bar)) << bar;
    EXPECT_EQ(part.usedTrackCount(), 1);

    // Song automation keeps the full address and reaches bar 31.
    EXPECT_TRUE(song.loadTrack1BarOnly(kPart3Cutoff, stepsWith(16, {{15, 1.0f}}), 31));
    EXPECT_EQ(song.tracks[0].parameterCode, kPart3Cutoff);
    EXPECT_EQ(song.tracks[0].steps[511], 0x7FFF);
}

TEST_F(AutomationTest, ExportIteratesUsedTracksAndGivesEmptyOnesWithoutSteps) {
    ASSERT_TRUE(part.loadTrack(kCutoff, stepsWith(128, {{5, 1.0f}})));
    // A track counts as used once it has a code, whether or not steps were written. Slots 2 and 3
    // stay free so that the export has a gap to skip.
    part.tracks[1].parameterCode = 13;  // used, nothing written yet
    part.tracks[4].parameterCode = 14;
    part.writeParameterToStep(14, 0.5f, 0);

    std::vector<std::pair<int, size_t>> seen;
    int32_t code = -1;
    std::span<const uint16_t> steps;
    int32_t index = 0;
    while (part.exportTrack(code, steps, index)) seen.emplace_back(code, steps.size());
    EXPECT_EQ(seen, (std::vector<std::pair<int, size_t>>{{kCutoff, 128}, {13, 0}, {14, 128}}));
    // The call that finds no further track resets both outputs, so a caller does not keep the last
    // track's code or steps.
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(steps.empty());

    for (int start : {16, 100}) {
        index = start;
        EXPECT_FALSE(part.exportTrack(code, steps, index)) << start;
    }
    index = -7;  // read as the first track
    ASSERT_TRUE(part.exportTrack(code, steps, index));
    EXPECT_EQ(code, kCutoff);
    // The index is left on the slot after the one returned, which is what lets the loop above
    // carry on from call to call.
    EXPECT_EQ(index, 1);
}

TEST_F(AutomationTest, SongTrackBytesRoundTripAndShortOrLongBlocksLoadSafely) {
    ASSERT_TRUE(song.loadTrack(kPart3Cutoff, stepsWith(512, {{0, 1.0f}, {300, 0.5f}, {511, 0.0f}})));
    const std::vector<uint8_t> bytes = QBATM::stepsToBytes(song.getAutomationForParam(kPart3Cutoff));
    ASSERT_EQ(bytes.size(), 1024u);  // all 32 bars
    // Steps are written low byte first: 0x7FFF becomes 0xFF, 0x7F. 512 steps of two bytes make the
    // 1024 above.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0x7F);

    QBATM loaded(engine.get(), QBATM::kSongSteps, QBATM::kSongAutomation);
    ASSERT_TRUE(loaded.loadTrackFromBytes(kPart3Cutoff, bytes));
    EXPECT_TRUE(std::equal(loaded.tracks[0].steps, loaded.tracks[0].steps + 512, song.tracks[0].steps));

    // A block of 256 steps fills the first 16 bars; an odd last byte is ignored.
    std::vector<uint8_t> shortBlock(bytes.begin(), bytes.begin() + 513);
    // 513 bytes hold 256 whole steps. Index 300 was set by the load before, so finding 0 there
    // shows that the rest of the track is unset and not left over.
    ASSERT_TRUE(loaded.loadTrackFromBytes(kPart3Cutoff, shortBlock));
    EXPECT_EQ(loaded.tracks[0].steps[0], 0x7FFF);
    EXPECT_EQ(loaded.tracks[0].steps[300], 0);
    EXPECT_EQ(loaded.tracks[0].steps[511], 0);

    // 4000 bytes are 2000 steps, far more than the 512 of the track, and each reads as 0xFFFF,
    // which loads as unset.
    std::vector<uint8_t> longBlock(4000, 0xFF);  // also no valid step values
    ASSERT_TRUE(loaded.loadTrackFromBytes(kPart3Cutoff, longBlock));
    EXPECT_EQ(loaded.tracks[0].steps[511], 0);
    EXPECT_FALSE(loaded.loadTrackFromBytes(0x8000, bytes));
    EXPECT_FALSE(loaded.loadTrackFromBytes(-1, bytes));
}

TEST_F(AutomationTest, LookupAndBypassUseTheReducedCode) {
    EXPECT_TRUE(part.getAutomationForParam(kCutoff).empty());
    ASSERT_TRUE(part.loadTrack(kCutoff, stepsWith(128, {{7, 1.0f}})));
    const auto steps = part.getAutomationForParam(kPart3Cutoff);
    ASSERT_EQ(steps.size(), 128u);
    EXPECT_EQ(steps[7], 0x7FFF);

    part.bypassParameter(kPart3Cutoff, true);
    EXPECT_TRUE(part.tracks[0].bypassed);
    part.bypassParameter(kCutoff, false);
    EXPECT_FALSE(part.tracks[0].bypassed);
    part.tracks[0].recording = true;  // a recording track keeps playing its hand
    part.bypassParameter(kCutoff, true);
    EXPECT_FALSE(part.tracks[0].bypassed);
}

TEST_F(AutomationTest, StepEditingWritesPartParametersOnly) {
    part.writeParameterToStep(kPart3Cutoff, 0.25f, 5);
    ASSERT_EQ(part.usedTrackCount(), 1);
    EXPECT_EQ(part.tracks[0].parameterCode, kCutoff);
    EXPECT_EQ(part.tracks[0].steps[5], QBATM::encodeStep(0.25f));
    EXPECT_FALSE(part.tracks[0].empty);
    // 3.0 is held to 1.0 by the encoding, hence 0x7FFF.
    part.writeParameterToStep(kCutoff, 3.0f, 6);
    EXPECT_EQ(part.tracks[0].steps[6], 0x7FFF);

    part.writeParameterToStep(kMfxOn, 1.0f, 0);   // pattern parameter
    part.writeParameterToStep(2048, 1.0f, 0);     // global setting
    part.writeParameterToStep(0, 1.0f, 0);
    // Code 13 has no track yet, so a step outside 0 to 127 must be refused before one is taken;
    // the count below would otherwise be 2.
    part.writeParameterToStep(kCutoff + 1, 1.0f, -1);
    part.writeParameterToStep(kCutoff + 1, 1.0f, 128);
    EXPECT_EQ(part.usedTrackCount(), 1);
}

TEST_F(AutomationTest, ClearFreesEverythingAndCopyKeepsItsOwnEngine) {
    ASSERT_TRUE(song.loadTrack(kPart3Cutoff, stepsWith(512, {{511, 1.0f}})));
    song.tracks[0].bypassed = true;
    song.tracks[0].heldValue = 0.5f;
    song.recorderCount = 1;
    song.songIndex = 2;
    song.songEntry = 5;

    auto other = std::make_unique<QBDSP>();
    QBATM scratch(other.get(), -1);
    // The target begins as pattern automation with 128 steps and takes over length, level, part
    // index, counters and tracks from the source. Only its engine pointer stays its own.
    scratch.copyFrom(song);
    EXPECT_EQ(scratch.engine, other.get());
    EXPECT_EQ(scratch.partIndex, 0);
    EXPECT_EQ(scratch.trackLength, 512);
    EXPECT_TRUE(scratch.songLevel);
    EXPECT_EQ(scratch.recorderCount, 1);
    EXPECT_EQ(scratch.songIndex, 2);
    EXPECT_EQ(scratch.songEntry, 5);
    EXPECT_EQ(scratch.tracks[0].parameterCode, kPart3Cutoff);
    EXPECT_EQ(scratch.tracks[0].steps[511], 0x7FFF);
    EXPECT_TRUE(scratch.tracks[0].bypassed);

    song.clear();
    EXPECT_EQ(song.usedTrackCount(), 0);
    EXPECT_EQ(song.recorderCount, 0);
    const auto& t = song.tracks[0];
    EXPECT_FALSE(t.bypassed);
    EXPECT_TRUE(t.empty);
    EXPECT_EQ(t.heldValue, 0);
    EXPECT_EQ(t.steps[511], 0);
    EXPECT_EQ(song.songIndex, 2);  // the song it belongs to stays
}

TEST_F(AutomationTest, BarCopiesStayInsideTheTrackAndThePattern) {
    engine->patternParams.patternLength = 4;
    ASSERT_TRUE(part.loadTrack(kCutoff, stepsWith(128, {{16 + 3, 1.0f}})));
    // Copies bar 1 over the bars of the pattern, here 0 to 3. The set step at index 19 then
    // repeats at 3, 35 and 51, and bars 4 to 7 stay unset.
    part.cloneBar(1);
    for (int bar = 0; bar < 8; ++bar) {
        EXPECT_EQ(part.tracks[0].steps[bar * 16 + 3], bar < 4 ? 0x7FFF : 0) << bar;
    }
    part.cloneBar(4);   // beyond the pattern
    part.cloneBar(-1);
    EXPECT_EQ(part.tracks[0].steps[4 * 16 + 3], 0);

    // A single copy is limited by the track and not by the pattern: bar 7 is reached although the
    // pattern has 4 bars.
    part.copyBar(1, 7);
    EXPECT_EQ(part.tracks[0].steps[7 * 16 + 3], 0x7FFF);
    part.copyBar(1, 8);   // no bar 8 in a part track
    part.copyBar(-1, 0);
    EXPECT_EQ(part.tracks[1].steps[3], 0);  // free tracks untouched

    engine->patternParams.patternLength = 40;  // stored nonsense: held to the track's bars
    // Bar 5 had no value until now. It gets one only if the length of 40 is held to the track's 8
    // bars and the copy still runs.
    part.cloneBar(7);
    EXPECT_EQ(part.tracks[0].steps[5 * 16 + 3], 0x7FFF);
}

TEST_F(AutomationTest, ShiftRotatesOverThePatternKeepingThePlayedSteps) {
    struct Case {
        const char* name;
        int lastStep;
        int direction;
        int from, to;  // a single set step moves from `from` to `to`
    };
    const Case cases[] = {
        {"right wraps to the start", 16, 1, 31, 0},
        {"right", 16, 1, 5, 6},
        {"left wraps to the end", 16, -1, 0, 31},
        {"left", 16, -1, 5, 4},
        {"right past a short bar", 12, 1, 11, 16},
        {"right past the last short bar", 12, 1, 16 + 11, 0},
        {"left into a short bar", 12, -1, 16, 11},
        {"left from the start", 12, -1, 0, 16 + 11},
        {"no direction", 12, 0, 5, 5},
    };
    engine->patternParams.patternLength = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the first lastStep steps of a bar take part in the shift. With 12 of them, index 11
        // is followed by 16, and 27, the last one of bar 1, by 0.
        engine->partRecord(3).lastStep = c.lastStep;
        part.clear();
        ASSERT_TRUE(part.loadTrack(kCutoff, stepsWith(128, {{c.from, 1.0f}})));
        part.shiftTrack(c.direction);
        // Looks at the whole track, so a step left behind at its old place or a stray copy fails
        // as well as a wrong target.
        for (int s = 0; s < 128; ++s) ASSERT_EQ(part.tracks[0].steps[s], s == c.to ? 0x7FFF : 0) << s;
    }
}

TEST_F(AutomationTest, ShiftFollowsTheOwnersGridNotTheSelectedPart) {
    engine->patternParams.patternLength = 2;
    engine->patternParams.stepsPerBar = 16;
    engine->curPart = 5;
    // Step 12 tells the grids apart. On a 12-step grid it is not among the played steps 0 to 11
    // and would not move to 13; on a 16-step grid it does.
    engine->partRecord(5).lastStep = 12;  // the part shown on the panel
    engine->partRecord(3).lastStep = 16;

    ASSERT_TRUE(pattern.loadTrack(kMfxOn, stepsWith(128, {{12, 1.0f}})));
    pattern.shiftTrack(1);
    EXPECT_EQ(pattern.tracks[0].steps[13], 0x7FFF);  // the pattern plays 16 steps per bar

    ASSERT_TRUE(part.loadTrack(kCutoff, stepsWith(128, {{12, 1.0f}})));
    part.shiftTrack(1);
    EXPECT_EQ(part.tracks[0].steps[13], 0x7FFF);  // part 3 plays 16 steps per bar
}

}  // namespace
}  // namespace tonvaro
