#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/QBDSP.h"
#include "engine/store/FirstStart.h"
#include "engine/store/TAVFile.h"
#include "engine/store/UndoMan.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro::test {
namespace {

using plist::Dictionary;

// An engine built on options another program wrote; the demo content counts
// as installed, which these tests do not look at.
class UnitSettingsTest : public ::testing::Test {
protected:
    void TearDown() override { TAVFile::purgeOptions(); }

    std::unique_ptr<QBDSP> engineWithOptions(Dictionary options, bool multiOutput = true) {
        options[std::string(firststart::kOptionKey)] = 1;
        TAVFile::purgeOptions();
        TAVFile::globalOptions() = std::move(options);
        TAVFile::synchronizeOptions();
        return QBDSP::create(multiOutput);
    }

    files::ScratchDataRoot root;
};

TEST_F(UnitSettingsTest, OptionsGiveTheStartingValues) {
    struct Case {
        const char* what;
        Dictionary options;
        QBParam address;
        float expected;
    };
    const std::vector<Case> cases = {
        {"no Limiter: the table default", {}, 2048, 1},
        {"Limiter 0: off", {{"Limiter", 0}}, 2048, 0},
        {"Limiter not a number: the table default", {{"Limiter", "off"}}, 2048, 1},
        {"no ExportFormat", {}, 2067, 2},
        {"ExportFormat", {{"ExportFormat", 1}}, 2067, 1},
        {"Quantize, a real read as an integer", {{"Quantize", 2.7}}, 2051, 2},
        {"FollowCursor", {{"FollowCursor", 1}}, 2073, 1},
        {"SkinPreset beyond its range", {{"SkinPreset", 999}}, 2089, 29},
        {"no MetroVolume", {}, 2074, 1},
        {"MetroVolume", {{"MetroVolume", 0.25}}, 2074, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto engine = engineWithOptions(c.options);
        EXPECT_FLOAT_EQ(engine->getParameter(c.address), c.expected);
    }

    // The typed fields follow: the limiter directly, the metronome volume
    // once the queue is carried out.
    auto engine = engineWithOptions({{"Limiter", 0}, {"MetroVolume", 0.25}, {"Octave", -2}});
    EXPECT_EQ(engine->globals.SLimiter, 0);
    engine->dequeueMessages();
    EXPECT_FLOAT_EQ(engine->globals.SMetroVolume, 0.25f);
    EXPECT_EQ(engine->globals.SOctave, -2);
}

TEST_F(UnitSettingsTest, SettingsThePlugInDoesNotOfferAreFixed) {
    auto engine = engineWithOptions({});
    engine->globals.SSongMode = 1;
    engine->LoopStart = 3;
    engine->triggerMidiMode = true;
    engine->initSettingsForAU();

    EXPECT_FALSE(engine->triggerMidiMode);
    EXPECT_EQ(engine->globals.SAnimation, 2);
    EXPECT_EQ(engine->globals.SMidiMode, 1);
    EXPECT_EQ(engine->globals.SBarSelector, 1);
    EXPECT_EQ(engine->globals.STapOrLoop, 1);
    EXPECT_EQ(engine->globals.SIAAHostSync, 1);
    EXPECT_EQ(engine->globals.SLearnMutes, 1);
    EXPECT_EQ(engine->globals.SOctave, 0);
    EXPECT_EQ(engine->globals.SSongMode, 0);
    EXPECT_EQ(engine->LoopStart, 0);
}

TEST_F(UnitSettingsTest, DefaultBussesRouteThePartsInTheMultiOutputBuildOnly) {
    const plist::Data busses = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7};
    auto multi = engineWithOptions({{"defaultBusses", busses}}, true);
    for (int p = 0; p < kParts; ++p) EXPECT_EQ(multi->SBusAssign[p], p % 8) << "part " << p;

    auto single = engineWithOptions({{"defaultBusses", busses}}, false);
    for (int p = 0; p < kParts; ++p) EXPECT_EQ(single->SBusAssign[p], 0) << "part " << p;

    // Fewer than 16 bytes name no bus for some parts: all stay on bus 0.
    auto shortData = engineWithOptions({{"defaultBusses", plist::Data(busses.begin(), busses.end() - 1)}}, true);
    for (int p = 0; p < kParts; ++p) EXPECT_EQ(shortData->SBusAssign[p], 0) << "part " << p;
}

TEST_F(UnitSettingsTest, CurrentModeChoosesTheTriggerLayout) {
    struct Case {
        const char* what;
        Dictionary settings;
        bool trigger;
    };
    const std::vector<Case> cases = {
        {"absent", {}, true},
        {"0", {{"CurrentMode", 0}}, false},
        {"1", {{"CurrentMode", 1}}, true},
        {"2", {{"CurrentMode", 2}}, false},
    };
    auto engine = engineWithOptions({});
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        engine->triggerMidiMode = !c.trigger;
        engine->loadSettingsForAU(&c.settings);
        EXPECT_EQ(engine->triggerMidiMode, c.trigger);
    }
    engine->triggerMidiMode = false;
    engine->loadSettingsForAU(nullptr);
    EXPECT_TRUE(engine->triggerMidiMode);
}

TEST_F(UnitSettingsTest, ADictionaryIsAppliedOnce) {
    auto engine = engineWithOptions({});
    Dictionary settings = {{"Quantize", 2}, {"Octave", 3}, {"LoopStart", 2}, {"LoopEnd", 4}};
    engine->loadSettingsForAU(&settings);
    EXPECT_EQ(engine->globals.SQuantize, 2);
    EXPECT_EQ(engine->globals.SOctave, 3);
    EXPECT_EQ(engine->LoopStart, 2);
    EXPECT_EQ(engine->LoopEnd, 4);
    EXPECT_EQ(settings.at("unitLoaded"), plist::Value(true));

    engine->setParameter(2051, 0, 0);
    engine->LoopStart = 0;
    engine->loadSettingsForAU(&settings);
    EXPECT_EQ(engine->globals.SQuantize, 0);
    EXPECT_EQ(engine->LoopStart, 0);

    settings.erase("unitLoaded");  // as the unit does when it hands its settings to the host
    engine->loadSettingsForAU(&settings);
    EXPECT_EQ(engine->globals.SQuantize, 2);
}

TEST_F(UnitSettingsTest, AbsentAndMalformedKeys) {
    auto engine = engineWithOptions({});
    engine->setParameter(2068, 0, 0);  // "IAA Host Sync"
    engine->setParameter(2048, 0, 0);  // "Master Limiter"
    engine->setParameter(2051, 2, 0);  // "Quantize Record"
    engine->globals.SOctave = 1;
    engine->LoopStart = 5;
    engine->LoopEnd = 6;
    Dictionary settings = {{"Quantize", "two"}, {"SkinPreset", 1e300}, {"LoopEnd", -1e300}};
    engine->loadSettingsForAU(&settings);

    EXPECT_EQ(engine->globals.SIAAHostSync, 1);  // absent means on
    EXPECT_EQ(engine->globals.SLimiter, 0);      // absent keeps the current value
    EXPECT_EQ(engine->globals.SQuantize, 2);     // not a number: as if absent
    EXPECT_EQ(engine->globals.SSkinPreset, 29);
    EXPECT_EQ(engine->globals.SOctave, 1);
    EXPECT_EQ(engine->LoopStart, 0);
    EXPECT_EQ(engine->LoopEnd, INT32_MIN);
}

TEST_F(UnitSettingsTest, AnEditedPatternMarksTheHistoryDirty) {
    auto engine = engineWithOptions({});
    Dictionary clean;
    engine->loadSettingsForAU(&clean);
    EXPECT_TRUE(engine->undoMan->isFresh());

    Dictionary edited = {{"*", 1}};
    engine->loadSettingsForAU(&edited);
    EXPECT_FALSE(engine->undoMan->isFresh());
}

}  // namespace
}  // namespace tonvaro::test
