#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/UndoMan.h"
#include "platform/unit/UnitErrors.h"
#include "tests/plugin/unit/UnitFixture.h"

namespace tonvaro::test {
namespace {

using plist::Array;
using plist::Data;
using plist::Dictionary;
using plist::Value;

class UnitState : public UnitTest {};

const Dictionary& dictionaryAt(const Dictionary& d, const char* key) {
    static const Dictionary none;
    auto found = d.find(key);
    return found != d.end() && found->second.dictionary() ? *found->second.dictionary() : none;
}

TEST_F(UnitState, SavedStateCarriesSettingsAndPatternAndRestoresIntoAnotherUnit) {
    TonvaroAudioUnit& saved = makeUnit();
    QBDSP& e = engineOf(saved);
    saved.unitSettings()["Octave"] = -2;
    saved.unitSettings()["busses"] = Data{0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7};
    saved.unitSettings()["unitLoaded"] = true;
    e.unsafeSetParameter(3 * 64 + 5, 0.33f, 0);  // the sounding pattern, edited
    e.undoMan->clear();

    Dictionary state = hostFor(saved).saveState();
    const Dictionary& settings = dictionaryAt(state, "unitSettings");
    EXPECT_FALSE(settings.contains("unitLoaded"));
    EXPECT_FALSE(settings.contains("*")) << "an untouched pattern";
    ASSERT_TRUE(dictionaryAt(state, "AuState").contains("patternArray"));
    EXPECT_EQ(dictionaryAt(state, "AuState").at("patternNumber").integer(), -1000);

    e.undoMan->setDirty();
    EXPECT_EQ(dictionaryAt(hostFor(saved).saveState(), "unitSettings").at("*").integer(), 1);
    e.undoMan->clear();

    TonvaroAudioUnit& restored = makeUnit();
    QBDSP& r = engineOf(restored);
    hostFor(restored).restoreState(state);
    waitForRenderCycle(r);  // the restored pattern is switched in
    EXPECT_EQ(r.globals.SOctave, -2);
    EXPECT_EQ(r.SBusAssign[2], 4);
    EXPECT_EQ(r.SBusAssign[15], 7);
    EXPECT_FLOAT_EQ(r.getParameter(3 * 64 + 5), 0.33f);
    EXPECT_TRUE(restored.unitSettings().contains("unitLoaded"));
    EXPECT_TRUE(r.undoMan->isFresh());
}

TEST_F(UnitState, RestoringWhilePlayingStopsLoadsAndRestartsFromTheStart) {
    TonvaroAudioUnit& unit = makeUnit();
    QBDSP& e = engineOf(unit);
    const Dictionary state = hostFor(unit).saveState();
    e.safeSetTimeline(8);
    waitForRenderCycle(e);
    ASSERT_TRUE(e.playMode & 1);

    hostFor(unit).restoreState(state);
    waitForRenderCycle(e);
    EXPECT_TRUE(e.playMode & 1);
    EXPECT_LT(e.timelineBeatCursor, 0.0);
}

TEST_F(UnitState, HostileStatesRestoreNothingHarmful) {
    const Dictionary good = {{"LoopStart", 1}, {"busses", Data(16, 2)}};
    struct Case {
        const char* what;
        Dictionary state;
    };
    const std::vector<Case> cases = {
        {"empty", {}},
        {"settings of the wrong type", {{"unitSettings", "settings"}, {"AuState", 5}}},
        {"short bus data", {{"unitSettings", Dictionary{{"busses", Data{1, 2, 3}}}}}},
        {"busses of the wrong type", {{"unitSettings", Dictionary{{"busses", "0123456789abcdef"}}}}},
        {"busses beyond the unit's", {{"unitSettings", Dictionary{{"busses", Data(16, 200)}}}}},
        {"settings values of the wrong types",
         {{"unitSettings", Dictionary{{"LoopStart", "x"}, {"Octave", Array{}}, {"midiMapping", 3}, {"*", "yes"}}}}},
        {"pattern state of wrong types",
         {{"AuState", Dictionary{{"patternNumber", "five"}, {"patternArray", 7}, {"samples", "none"}}}}},
        {"pattern entries of wrong types",
         {{"AuState", Dictionary{{"patternNumber", 300}, {"patternArray", Array{5, "x"}}}}}},
        {"pattern entries without content",
         {{"AuState", Dictionary{{"patternArray", Array{Dictionary{}, Dictionary{}}},
                                 {"samples", Array{Dictionary{{"hash", 1}}, 2}}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TonvaroAudioUnit& unit = makeUnit();
        TestHost& host = hostFor(unit);
        ASSERT_EQ(host.load(), unit::kNoError);
        host.restoreState(c.state);
        QBDSP& e = engineOf(unit);
        for (int p = 0; p < kParts; ++p) EXPECT_LT(e.SBusAssign[p], kOutputBusses);
        for (int cycle = 0; cycle < 3; ++cycle) {
            ASSERT_EQ(host.render(0, 512), unit::kNoError);
            host.advance(512);
        }
        host.saveState();
    }
}

}  // namespace
}  // namespace tonvaro::test
