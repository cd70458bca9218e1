/*
 * Drives a whole engine through its parameter gestures (begin, register, bypass, write a step,
 * stop) and checks which automation ends up holding the track. With song mode off, a part
 * parameter goes to that part's automation and a master effect parameter to the pattern's; with it
 * on, recording goes to the song automation selected by PS. The tests read the tracks directly, so
 * they check both where a gesture lands and which parameter code it is stored under.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/QBDSP.h"
#include "engine/render/QBATM.h"
#include "engine/store/SongList.h"
#include "tests/support/AllocationCounter.h"

namespace tonvaro {
namespace {

constexpr int kCutoff = 12;
// An address is part * 64 + number, here 3 * 64 + 12 = 204. The part's own automation files the
// track under 12, while the song's uses the full 204.
constexpr QBParam kPart3Cutoff = 3 * 64 + kCutoff;
constexpr QBParam kMfxOn = 1027, kMfxX = 1028;
constexpr QBParam kGlobalSetting = 0x800 + 3;

// Skips tracks that are loaded but not recording, so a null result means no gesture is open for
// that code. The pointer refers into the automation's own track storage.
const one_automation_track* recordingTrack(const QBATM& automation, int32_t code) {
    for (const auto& track : automation.tracks)
        if (track.recording && track.parameterCode == code) return &track;
    return nullptr;
}

struct GestureEngine {
    // Must stay declared before the reference below, because members are initialized in
    // declaration order.
    std::unique_ptr<QBDSP> engine = std::make_unique<QBDSP>();
    QBDSP& e = *engine;
    QBATM& part3() { return *e.partRecord(3).automator; }
    QBATM& song() { return *e.AutomatorSM[e.PS]; }
};

TEST(AutomationGestures, OutsideSongModeEachParameterRecordsIntoItsOwner) {
    GestureEngine g;
    g.e.beginRecordingParameter(kPart3Cutoff, 0.25f);
    const one_automation_track* cutoff = recordingTrack(g.part3(), kCutoff);
    ASSERT_NE(cutoff, nullptr);
    EXPECT_FLOAT_EQ(g.e.registerParameterValue(kPart3Cutoff, 1.5f), 1.0f);  // held to the range
    EXPECT_FLOAT_EQ(cutoff->heldValue, 1.0f);
    EXPECT_EQ(g.e.partRecord(2).automator->usedTrackCount(), 0);

    g.e.beginRecordingParameter(kMfxX, 0.5f);
    EXPECT_NE(recordingTrack(*g.e.Automator, int32_t(kMfxX)), nullptr);

    // Global settings and command codes are not automated.
    g.e.beginRecordingParameter(kGlobalSetting, 0.5f);
    g.e.beginRecordingParameter(0x8013, 0.5f);
    // 3.0 comes back unchanged, unlike the cutoff's 1.5 above: the clamp applies to the value
    // being recorded.
    EXPECT_FLOAT_EQ(g.e.registerParameterValue(kGlobalSetting, 3.0f), 3.0f);
    // The one track is the MFX X gesture begun earlier in this test.
    EXPECT_EQ(g.e.Automator->usedTrackCount(), 1);
    EXPECT_EQ(g.e.AutomatorSM[0]->usedTrackCount() + g.e.AutomatorSM[1]->usedTrackCount(), 0);
}

TEST(AutomationGestures, InSongModeTheSongRecordsWhileThePartsOwnTrackIsBypassed) {
    GestureEngine g;
    const uint16_t steps[1] = {QBATM::encodeStep(0.7f)};
    ASSERT_TRUE(g.part3().loadTrack(kCutoff, steps));
    g.e.globals.SSongMode = 1;

    g.e.beginRecordingParameter(kPart3Cutoff, 0.25f);
    ASSERT_NE(recordingTrack(g.song(), int32_t(kPart3Cutoff)), nullptr);
    EXPECT_EQ(g.part3().recorderCount, 0);
    EXPECT_TRUE(g.part3().tracks[0].bypassed);
    EXPECT_FLOAT_EQ(g.e.registerParameterValue(kPart3Cutoff, 0.75f), 0.75f);
    EXPECT_FLOAT_EQ(recordingTrack(g.song(), int32_t(kPart3Cutoff))->heldValue, 0.75f);

    // Global settings are song automation too.
    g.e.beginRecordingParameter(kGlobalSetting, 0.5f);
    EXPECT_NE(recordingTrack(g.song(), int32_t(kGlobalSetting)), nullptr);
}

TEST(AutomationGestures, BypassTouchesOnlyAutomationsThatHaveTracks) {
    GestureEngine g;
    // With nothing loaded yet, a bypass must not create a track just to mark it.
    g.e.bypassAutomationParameter(kPart3Cutoff, true);
    EXPECT_EQ(g.part3().usedTrackCount(), 0);

    const uint16_t steps[1] = {QBATM::encodeStep(0.7f)};
    ASSERT_TRUE(g.part3().loadTrack(kCutoff, steps));
    ASSERT_TRUE(g.song().loadTrack(int32_t(kPart3Cutoff), steps));
    g.e.bypassAutomationParameter(kPart3Cutoff, true);
    EXPECT_TRUE(g.part3().tracks[0].bypassed);
    EXPECT_FALSE(g.song().tracks[0].bypassed);  // not in song mode

    g.e.globals.SSongMode = 1;
    g.e.bypassAutomationParameter(kPart3Cutoff, true);
    EXPECT_TRUE(g.song().tracks[0].bypassed);
    g.e.bypassAutomationParameter(kPart3Cutoff, false);
    EXPECT_FALSE(g.part3().tracks[0].bypassed);
    EXPECT_FALSE(g.song().tracks[0].bypassed);
}

TEST(AutomationGestures, StepEditingWritesPartParametersOutsideSongModeOnly) {
    GestureEngine g;
    g.e.writeParameterToStep(kPart3Cutoff, 0.5f, 7);
    const auto steps = g.part3().getAutomationForParam(kCutoff);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps[7], QBATM::encodeStep(0.5f));

    g.e.writeParameterToStep(kMfxX, 0.5f, 7);          // a pattern parameter
    g.e.writeParameterToStep(kGlobalSetting, 0.5f, 7);  // a global setting
    EXPECT_EQ(g.e.Automator->usedTrackCount(), 0);
    g.e.globals.SSongMode = 1;
    // Uses parameter 5 because the cutoff already has steps from the first write, so an empty
    // result here proves that nothing was written.
    g.e.writeParameterToStep(3 * 64 + 5, 0.5f, 7);
    EXPECT_TRUE(g.part3().getAutomationForParam(5).empty());
}

TEST(AutomationGestures, StoppingClosesMfxOnWithItsCurrentState) {
    for (bool songMode : {false, true}) {
        for (float mfxOn : {0.0f, 1.0f}) {
            GestureEngine g;
            g.e.globals.SSongMode = songMode ? 1 : 0;
            QBATM& owner = songMode ? g.song() : *g.e.Automator;
            // Begins with the opposite of the final state, so the value checked in step 5 can't be
            // left over from the gesture. With mfxOn 0, the gesture holds 1, then the parameter is
            // set to 0 and stopping must write 0.
            g.e.beginRecordingParameter(kMfxOn, 1.0f - mfxOn);
            // Outside song mode this opens a second recorder in part 3, so stopping has to reach
            // more than one automation.
            g.e.beginRecordingParameter(kPart3Cutoff, 0.5f);
            owner.recordStep(5);
            g.e.setParameter(kMfxOn, mfxOn, 0);

            g.e.stopRecordingAllParameters();
            EXPECT_EQ(owner.recorderCount, 0);
            EXPECT_EQ(g.part3().recorderCount, 0);
            const auto steps = owner.getAutomationForParam(int32_t(kMfxOn));
            ASSERT_FALSE(steps.empty());
            EXPECT_EQ(steps[5], QBATM::encodeStep(mfxOn)) << "song mode " << songMode << " MFX On " << mfxOn;
        }
    }
}

TEST(AutomationGestures, StoppingInSongModeSavesTheSongPosition) {
    // The song list is shared beyond this test, so its contents are kept and put back.
    const plist::Array savedSongs = Songs().all();
    plist::Dictionary position{{"#", plist::Value(3)}};
    Songs().assign(plist::Array{plist::Value(plist::Dictionary{{"LIST", plist::Value(plist::Array{position})}})});

    GestureEngine g;
    g.e.globals.SSongMode = 1;
    g.song().songIndex = 0;
    g.song().songEntry = 0;
    g.e.beginRecordingParameter(kPart3Cutoff, 0.5f);
    g.e.stopRecordingAllParameters();
    const std::optional<plist::Dictionary> entry = Songs().position(0, 0);
    // Restored before the assertions, since a failing ASSERT returns at once and would leave the
    // test's song in place. The entry read above is held by value and outlives the swap.
    Songs().assign(savedSongs);

    ASSERT_TRUE(entry.has_value());
    const plist::Value* tracks = entry->contains("A") ? &entry->at("A") : nullptr;
    ASSERT_NE(tracks, nullptr);
    ASSERT_TRUE(tracks->isArray());
    const plist::Value* code = (*tracks->array())[0].find("P");
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->integer(), int64_t(kPart3Cutoff));
}

TEST(AutomationGestures, RenderThreadGesturesAllocateNothing) {
    GestureEngine g;
    // Created after the engine, so the allocations of building it are not counted.
    test::AllocationCounter allocations;
    // The first pass opens the cutoff track and the later ones meet it already recording, so both
    // paths have to be free of allocation.
    for (int n = 0; n < 8; ++n) {
        g.e.beginRecordingParameter(kPart3Cutoff, 0.1f * float(n));
        g.e.registerParameterValue(kPart3Cutoff, 0.2f);
        g.e.bypassAutomationParameter(kMfxX, n % 2 == 0);
    }
    EXPECT_EQ(allocations.count(), 0u);
}

}  // namespace
}  // namespace tonvaro
