#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/core/QBParameters.h"
#include "engine/store/NoteDataPacking.h"
#include "engine/store/PatternKeys.h"
#include "tests/engine/store/PatternEngineFixture.h"
#include "tests/support/RecordingFrontPanel.h"

namespace tonvaro {
namespace {

using plist::Data;
using plist::Dictionary;
using plist::Value;

class PatternLoadTest : public test::PatternEngineTest {
protected:
    // Loads a dictionary through scratch slot -1 and switches it in.
    QBDSP& load(const Dictionary& pattern) {
        QBPatterns->importPreset(-1, pattern);
        loadAndSwitch(*engine, -1);
        return *engine;
    }
    static Data column(std::initializer_list<std::pair<int, int>> values, ColumnWidth width = ColumnWidth::Byte,
                       uint16_t defaultValue = 0) {
        ColumnValues column;
        column.fill(defaultValue);
        for (auto [step, value] : values) column[std::size_t(step)] = uint16_t(value);
        return *packNoteData2(column, {}, width, 8, defaultValue);
    }
};

TEST_F(PatternLoadTest, AMissingUserFileLoadsTheInitialPattern) {
    QBDSP& e = *engine;
    e.partRecord(2).notes[9].on = true;  // something to replace
    e.loadDuduvaPattern(7);
    EXPECT_TRUE(e.duduvaPatternReady.load());
    EXPECT_EQ(e.goToPattern, 7);
    EXPECT_EQ(e.duduvaPatternNumber, 7);
    EXPECT_TRUE(e.partRecord(2).notes[9].on) << "the sounding bank is not touched";
    switchIn(e);
    for (int p = 0; p < kParts; ++p) {
        SCOPED_TRACE(p);
        const one_part_param& part = e.partRecord(p);
        EXPECT_EQ(part.partType, p);
        EXPECT_EQ(part.lastStep, 16);
        EXPECT_FLOAT_EQ(part.partGainNormalized, 0.8f);
        EXPECT_EQ(part.origWave, p);
        for (const one_note& step : part.notes) EXPECT_FALSE(step.on);
    }
    EXPECT_EQ(e.patternName, "Init");
}

TEST_F(PatternLoadTest, StepColumnsDecodeIntoSteps) {
    ColumnValues oldConditions{};
    oldConditions[2] = uint8_t(-3);
    QBDSP& e = load({{"0zN1", column({{3, 60}}, ColumnWidth::Byte, 0xFF)},
                     {"0zTS", column({{3, uint8_t(-127)}})},
                     {"0zLN", column({{3, 384}}, ColumnWidth::Word)},
                     {"0zSL", column({{3, 5}, {4, 40}, {5, 0xF0}})},
                     {"0zVL", column({{3, 0xC8}})},
                     {"1nRN", *packNoteData(oldConditions, {}, ColumnWidth::Byte, 1, 0)}});
    const one_note* steps = e.partRecord(0).notes;
    EXPECT_TRUE(steps[3].on);
    EXPECT_EQ(steps[3].midinote[1], 60);
    EXPECT_EQ(steps[3].midinote[0], -1);
    EXPECT_FALSE(steps[4].on);
    EXPECT_EQ(steps[3].shift, -1.0);
    EXPECT_EQ(steps[3].len, 1.5);
    EXPECT_EQ(steps[3].slice, 5);
    EXPECT_EQ(steps[4].slice, 0) << "no slice 40";
    EXPECT_EQ(steps[5].slice, 0) << "no slice -16";
    EXPECT_EQ(steps[3].vel, 0) << "a negative velocity plays nothing";
    EXPECT_EQ(e.partRecord(1).notes[2].cond, -3);
}

TEST_F(PatternLoadTest, EveryStoredTimeShiftIsSavedBackAsTheSameByte) {
    for (int byte = 0; byte < 256; ++byte) {
        one_note step;
        patternkeys::applyColumnValue(step, patternkeys::StepField::TimeShift, uint16_t(byte));
        EXPECT_EQ(patternkeys::columnValue(step, patternkeys::StepField::TimeShift), byte);
    }
}

TEST_F(PatternLoadTest, PartItemsSetTheBackgroundBank) {
    ColumnValues pitch{};
    pitch[100] = QBATM::encodeStep(0.5f);
    Data slice(12);
    const float points[3] = {0.25f, 0.5f, 3.0f};
    std::memcpy(slice.data(), points, 12);
    QBDSP& e = load({{"bPIT", *packAutomationTrack(pitch, 8)},
                     {"1PIT", -12.0},
                     {"1COL", 7},
                     {"1lab", "Bass line"},
                     {"1pid", int64_t(3) << 48 | 77},
                     {"1sl2", slice},
                     {"XNAM", "Loaded"},
                     {"XBPM", 98.0},
                     {"XPLN", 4},
                     {"xMFX", *packAutomationTrack(pitch, 8)},
                     {"_INIT", 1}});
    const one_part_param& part = e.partRecord(1);
    auto track = part.automator->getAutomationForParam(4);
    ASSERT_EQ(track.size(), 128u);
    EXPECT_EQ(track[100], pitch[100]);
    EXPECT_FLOAT_EQ(part.pitch, -12.0f);
    EXPECT_EQ(part.color, 7);
    EXPECT_STREQ(part.label, "Bass lin");  // 8 bytes are kept
    EXPECT_EQ(part.presetID, uint64_t(3) << 48 | 77);
    EXPECT_EQ(part.slices[2].start, 0.25f);
    EXPECT_EQ(part.slices[2].pitch, 3.0f);
    EXPECT_EQ(part.slices[2].modified, 1u);
    EXPECT_EQ(e.patternName, "Loaded");
    EXPECT_FLOAT_EQ(e.patternParams.tempo, 98.0f);
    EXPECT_EQ(e.patternParams.patternLength, 4);
    EXPECT_EQ(e.Automator->getAutomationForParam(1028)[100], pitch[100]);
}

TEST_F(PatternLoadTest, SettingsOfThePreviousPatternDoNotCarryOver) {
    load({{"XSWG", 0.3}, {"XBPM", 140.0}, {"XMFT", 5}, {"xMFX", *packAutomationTrack(ColumnValues{0x7FFF}, 1)}});
    QBDSP& e = load({{"XNAM", "Plain"}});
    EXPECT_FLOAT_EQ(e.patternParams.swing, 0.0f);
    EXPECT_FLOAT_EQ(e.patternParams.tempo, 120.0f);
    EXPECT_EQ(e.patternParams.mfxType, 1);
    EXPECT_EQ(e.Automator->usedTrackCount(), 0);
}

TEST_F(PatternLoadTest, MalformedItemsAreSkipped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Data nanSlice(12);
    const float points[3] = {nan, INFINITY, nan};
    std::memcpy(nanSlice.data(), points, 12);
    QBDSP& e = load({{"0zN0", Data{0x05}},         // one sparse entry promised, none there
                     {"0zVL", Data{0x05, 200, 1}},  // a step past 127
                     {"0zXX", column({{1, 1}})},    // no such column
                     {"0zN0x", column({{1, 1}})},   // longer than a column key
                     {"0PIT", double(nan)},
                     {"0LVL", "loud"},
                     {"0sl1", Data(11, 0)},
                     {"0sl2", nanSlice},
                     {"0slG", Data(12, 0)},
                     {"0smp", Data(5, 1)},
                     {"qPIT", column({{1, 1}})},
                     {"aXYZ", column({{1, 1}})},
                     {"aPIT", Data{0xFF}},
                     {"1lab", "a\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"}});
    const one_part_param& part = e.partRecord(0);
    for (const one_note& step : part.notes) EXPECT_FALSE(step.on);
    EXPECT_FLOAT_EQ(part.pitch, 0.0f);
    EXPECT_FLOAT_EQ(part.partGainNormalized, 0.8f);
    EXPECT_EQ(part.slices[1].modified, 0u);
    EXPECT_EQ(part.slices[2].start, 2.0f / 16);
    EXPECT_EQ(part.slices[2].len, 1.0f);
    EXPECT_EQ(part.slices[2].pitch, 0.0f);
    EXPECT_EQ(part.sample, nullptr);
    EXPECT_EQ(part.automator->usedTrackCount(), 0);
    // A label is cut between characters, never inside one.
    EXPECT_STREQ(e.partRecord(1).label, "a\xC3\xA9\xC3\xA9\xC3\xA9");
}

TEST_F(PatternLoadTest, APartWhoseSampleIsMissingKeepsItsTypeAndStaysSilent) {
    QBDSP& e = load({{"0TYP", 0xFFFF}, {"0smp", Data(16, 7)}, {"0sfo", "/user/gone.wav"}});
    EXPECT_EQ(e.partRecord(0).partType, 0xFFFF);
    EXPECT_EQ(e.partRecord(0).sample, nullptr);

    // A sample in the pool is found whatever the order of "smp" and "sfo".
    one_cached_sample* sample = giveSample(e, 3, "clap.wav");
    const Data digest(sample->hash.begin(), sample->hash.end());
    for (bool sampleFirst : {true, false}) {
        SCOPED_TRACE(sampleFirst);
        e.sampleCache->setSampleFolder(sample, "");
        QBPatterns->clearPreset(-1);
        QBPatterns->setIntegerForKey(-1, "0TYP", 0xFFFF);
        if (sampleFirst) QBPatterns->setDataForKey(-1, "0smp", digest);
        QBPatterns->setStringForKey(-1, "0sfo", "/user/clap.wav");
        if (!sampleFirst) QBPatterns->setDataForKey(-1, "0smp", digest);
        loadAndSwitch(e, -1);
        EXPECT_EQ(e.partRecord(0).sample, sample);
        EXPECT_EQ(e.sampleCache->getSampleFolder(sample), "/user/clap.wav");
    }
}

TEST_F(PatternLoadTest, SpecialCodes) {
    QBDSP& e = *engine;
    e.patternNumber = 255;
    e.loadDuduvaPattern(-101);
    EXPECT_EQ(e.duduvaPatternNumber, 0);
    EXPECT_EQ(e.goToPattern, 0);
    // After a factory pattern, or the host's slot, "Next" lands in the user
    // bank, as the panel's opening does.
    QBPatterns->importBank(1, plist::Array(3, Dictionary{}));
    for (const auto& [sounding, next] : {std::pair{4096 + 1, 2}, {4096 + 4, 5}, {-1000, 0}}) {
        SCOPED_TRACE(sounding);
        e.patternNumber = sounding;
        e.loadDuduvaPattern(-101);
        EXPECT_EQ(e.duduvaPatternNumber, next);
        EXPECT_EQ(e.goToPattern, next);
    }

    for (int32_t code : {-100, -102}) {
        SCOPED_TRACE(code);
        e.partRecord(5, 1).notes[1].on = true;
        e.duduvaPatternReady = false;
        e.loadDuduvaPattern(code);
        EXPECT_TRUE(e.duduvaPatternReady.load());
        EXPECT_EQ(e.duduvaPatternNumber, code);
        EXPECT_TRUE(e.partRecord(5, 1).notes[1].on) << "the background bank is left alone";
    }

    // A song position outside song mode loads nothing and is not handed over.
    e.duduvaPatternReady = false;
    e.loadDuduvaPattern(2048 + 3);
    EXPECT_FALSE(e.duduvaPatternReady.load());
    // In song mode the plug-in, which keeps no songs, loads an empty bar.
    e.globals.SSongMode = 1;
    e.loadDuduvaPattern(4096 + 2048 + 3);
    EXPECT_TRUE(e.duduvaPatternReady.load());
    EXPECT_EQ(e.duduvaPatternNumber, 2048);
    EXPECT_EQ(e.songPatternStartingBar_duduva, 1);
    EXPECT_EQ(e.songPatternEndingBar_duduva, 1);
    EXPECT_FALSE(e.partRecord(5, 1).notes[1].on);
    EXPECT_EQ(e.partRecord(5, 1).partType, 0);
}

TEST_F(PatternLoadTest, LoadingEndsALoopRangeAndTellsThePanel) {
    struct PanelEngine : QBDSP {
        test::RecordingFrontPanel panel;
        FrontPanelServices* getMainlayer() override { return &panel; }
    };
    auto e = QBDSP::create<PanelEngine>();
    e->LoopStart = 2;
    e->LoopEnd = 3;
    e->loadDuduvaPattern(4);
    EXPECT_EQ(e->LoopStart, 0);
    EXPECT_EQ(e->LoopEnd, 0);
    EXPECT_EQ(e->panel.calls, std::vector<std::string>{"changeTapOrLoop"});
}

}  // namespace
}  // namespace tonvaro
