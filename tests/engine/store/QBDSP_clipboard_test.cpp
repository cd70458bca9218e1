#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "engine/core/NoteBytes.h"
#include "tests/engine/store/PatternEngineFixture.h"

namespace tonvaro {
namespace {

using plist::Array;
using plist::Data;
using plist::Dictionary;
using plist::Value;

constexpr int kPIT = 4;
constexpr int kFFQ = 12;
constexpr int32_t kMfxX = 1028;

class ClipboardTest : public test::PatternEngineTest {
protected:
    // Part 2: notes in bars 1 and 3, cutoff automation in bar 3, a sample,
    // a label, its own pitch, level and colour.
    one_cached_sample* prepareSourcePart() {
        QBDSP& e = *engine;
        test::setNote(e, 2, 1, 40);
        test::setNote(e, 2, 2 * 16 + 5, 45, 90);
        test::automate(e, 2, kFFQ, 2 * 16 + 5, 0.3f);
        one_cached_sample* sample = giveSample(e, 2, "tom.wav");
        e.partRecord(2).slices[4] = one_slice{0.4f, 0.2f, 1.0f, 1};
        std::strcpy(e.partRecord(2).label, "Toms");
        e.safeSetParameter(partParamAddress(2, kPIT), 5.0f);
        e.safeSetParameter(partParamAddress(2, 5), 0.5f);   // level
        e.safeSetParameter(partParamAddress(2, 26), 3.0f);  // colour
        waitForRenderCycle(e);
        return sample;
    }
};

TEST_F(ClipboardTest, APartPastedElsewhereBringsItsStepsSoundAndAutomation) {
    QBDSP& e = *engine;
    one_cached_sample* sample = prepareSourcePart();
    e.curPage = 2;
    const Dictionary part = e.copyPart(2);
    EXPECT_EQ(part.at("Notes").data()->size(), 6144u);
    EXPECT_EQ(part.at("Slices").data()->size(), 256u);
    EXPECT_EQ(part.at("TYP"), Value(0xFFFF));
    EXPECT_EQ(part.at("curPage"), Value(2));

    e.pastePart(part, 9, QBDSP::kPasteEntirePart);
    waitForRenderCycle(e);
    const one_part_param& copy = e.partRecord(9);
    const one_part_param& source = e.partRecord(2);
    EXPECT_EQ(notesToBytes(copy.notes), notesToBytes(source.notes));
    EXPECT_EQ(copy.sample, sample);
    EXPECT_EQ(sample->refCount, 2);
    EXPECT_EQ(copy.slices[4].start, 0.4f);
    EXPECT_STREQ(copy.label, "Toms");
    EXPECT_FLOAT_EQ(copy.pitch, 5.0f);
    EXPECT_FLOAT_EQ(copy.partGainNormalized, 0.5f);
    EXPECT_EQ(copy.color, 3);
    EXPECT_EQ(copy.partType, 0xFFFF);
    auto track = copy.automator->getAutomationForParam(kFFQ);
    ASSERT_FALSE(track.empty());
    EXPECT_EQ(track[2 * 16 + 5], QBATM::encodeStep(0.3f));
    EXPECT_EQ(e.copyPart(9), part);
}

TEST_F(ClipboardTest, ABarPastedElsewhereBringsEveryPartsStepsAndAutomation) {
    QBDSP& e = *engine;
    prepareSourcePart();
    test::setNote(e, 7, 2 * 16 + 15, 70);
    test::automate(e, -1, kMfxX, 2 * 16 + 1, 0.9f);
    const Dictionary bar = e.copyBar(2);
    EXPECT_EQ(bar.at("N2").data()->size(), 768u);
    EXPECT_TRUE(bar.count("A2"));
    EXPECT_TRUE(bar.count("MA"));

    e.pasteBar(bar, 5);
    for (int p : {2, 7}) {
        const one_note* steps = e.partRecord(p).notes;
        EXPECT_EQ(notesToBytes(std::span(steps + 5 * 16, 16)), notesToBytes(std::span(steps + 2 * 16, 16))) << p;
    }
    EXPECT_EQ(e.partRecord(2).automator->getAutomationForParam(kFFQ)[5 * 16 + 5], QBATM::encodeStep(0.3f));
    EXPECT_EQ(e.Automator->getAutomationForParam(kMfxX)[5 * 16 + 1], QBATM::encodeStep(0.9f));
    // Bar 1 of the source part is untouched; no step is left busy.
    EXPECT_TRUE(e.partRecord(2).notes[1].on);
    for (int s = 0; s < kStepsPerPart; ++s) EXPECT_FALSE(e.partRecord(2).notes[s].busy);
}

TEST_F(ClipboardTest, PasteModesTakeTheirShare) {
    QBDSP& e = *engine;
    prepareSourcePart();
    e.curPage = 2;
    const Dictionary part = e.copyPart(2);
    // The target's own notes, label, colour and last step.
    test::setNote(e, 11, 0, 30);
    std::strcpy(e.partRecord(11).label, "Keep");
    e.safeSetParameter(partParamAddress(11, 26), 8.0f);
    e.safeSetParameter(partParamAddress(11, 28), 12.0f);
    waitForRenderCycle(e);
    const std::vector<uint8_t> ownNotes = notesToBytes(e.partRecord(11).notes);

    // The sound only, as a part preset loads it.
    e.pastePart(part, 11, QBDSP::kPasteSound);
    waitForRenderCycle(e);
    const one_part_param& target = e.partRecord(11);
    EXPECT_FLOAT_EQ(target.pitch, 5.0f);
    EXPECT_NE(target.sample, nullptr);
    EXPECT_EQ(target.color, 8);
    EXPECT_EQ(target.lastStep, 12);
    EXPECT_STREQ(target.label, "Keep");
    EXPECT_EQ(notesToBytes(target.notes), ownNotes);

    // One bar of notes (copied from bar 2) into the current bar.
    e.curPage = 6;
    e.pastePart(part, 11, QBDSP::kPasteBarNotes);
    EXPECT_TRUE(target.notes[6 * 16 + 5].on);
    EXPECT_TRUE(target.notes[0].on) << "other bars stay";
    EXPECT_EQ(target.automator->getAutomationForParam(kFFQ)[6 * 16 + 5], QBATM::encodeStep(0.3f));

    // Without the bar it was copied from, a one-bar paste does nothing.
    Dictionary noBar = part;
    noBar.erase("curPage");
    const std::vector<uint8_t> before = notesToBytes(target.notes);
    e.curPage = 7;
    e.pastePart(noBar, 11, QBDSP::kPasteBarNotes);
    EXPECT_EQ(notesToBytes(target.notes), before);

    // All notes and automation.
    e.pastePart(part, 11, QBDSP::kPasteAllNotes);
    EXPECT_EQ(notesToBytes(target.notes), notesToBytes(e.partRecord(2).notes));
    EXPECT_STREQ(target.label, "Keep");
}

TEST_F(ClipboardTest, APartWithoutSampleTurnsAWavetablePartIntoASamplePart) {
    QBDSP& e = *engine;
    const Dictionary plain = e.copyPart(4);
    for (const char* key : {"smp", "sfo", "Slices"}) EXPECT_FALSE(plain.count(key)) << key;
    Dictionary wavetable = plain;
    wavetable["TYP"] = 0xFF00;
    e.pastePart(wavetable, 4, QBDSP::kPasteEntirePart);
    waitForRenderCycle(e);
    EXPECT_EQ(e.partRecord(4).partType, 0xFFFF);
    EXPECT_EQ(e.partRecord(4).sample, nullptr);
}

TEST_F(ClipboardTest, RawBlocksFromOutsideAreCheckedBeforeUse) {
    QBDSP& e = *engine;
    test::setNote(e, 1, 0, 50);
    const std::vector<uint8_t> own = notesToBytes(e.partRecord(1).notes);

    // Blocks of the wrong size are refused.
    e.pastePart({{"Notes", Data(6143, 0)}, {"Slices", Data(255, 0)}, {"curPage", 0}}, 1, QBDSP::kPasteAllNotes);
    e.pasteBar({{"N1", Data(767, 0)}, {"curPage", 0}}, 0);
    EXPECT_EQ(notesToBytes(e.partRecord(1).notes), own);

    // Steps are held to what the sequencer can play: no busy mark left,
    // notes, velocity, shift, length and slice in range.
    one_note wild[16] = {};
    wild[0].on = true;
    wild[0].busy = true;
    wild[0].midinote[0] = -90;
    wild[0].vel = 5000;
    wild[0].shift = std::numeric_limits<double>::quiet_NaN();
    wild[0].len = 1e300;
    wild[0].slice = 99;
    e.pasteBar({{"N3", Data(notesToBytes(wild))}, {"N16", Data(notesToBytes(wild))}, {"N03", Data(768, 1)}}, 1);
    const one_note& step = e.partRecord(3).notes[16];
    EXPECT_TRUE(step.on);
    EXPECT_FALSE(step.busy);
    EXPECT_EQ(step.midinote[0], -1);
    EXPECT_EQ(step.vel, 127);
    EXPECT_EQ(step.shift, 0.0);
    EXPECT_LE(step.len, 256.0);
    EXPECT_EQ(step.slice, 0);

    // Automation entries that are not [code, steps] are skipped.
    const Array tracks{Array{4}, Array{"x", Data(256, 0)}, Array{kPIT, Data(3, 0)}, Array{kPIT, "x"},
                       Array{0, Data(256, 0x40)}, Array{kPIT, Data(256, 0x40)}};
    e.pastePart({{"Auto", tracks}, {"curPage", 0}}, 6, QBDSP::kPasteAllNotes);
    EXPECT_EQ(e.partRecord(6).automator->usedTrackCount(), 1);
    EXPECT_EQ(e.partRecord(6).automator->getAutomationForParam(kPIT)[0], 0x4040);
}

}  // namespace
}  // namespace tonvaro
