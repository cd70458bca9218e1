#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/plugin/unit/UnitFixture.h"

namespace tonvaro::test {
namespace {

using unit::ParameterUnit;

struct Row {
    int number;
    const char* key;
    const char* name;
    float min, max;
    ParameterUnit unit;
};

constexpr Row kPartRows[] = {
    {2, "ED1", "Osc Edit 1", 0, 1, ParameterUnit::Custom},     {3, "ED2", "Osc Edit 2", 0, 1, ParameterUnit::Custom},
    {4, "PIT", "Osc Pitch", -24, 24, ParameterUnit::Custom},   {5, "LVL", "Part Level", 0, 1, ParameterUnit::Custom},
    {6, "PAN", "Part Pan", -1, 1, ParameterUnit::Custom},      {12, "FFQ", "Filter Cutoff", 0, 1, ParameterUnit::Custom},
    {13, "FRS", "Filter Reso", 0, 1, ParameterUnit::Custom},   {14, "FEN", "Filter Env", -1, 1, ParameterUnit::Custom},
    {17, "MFQ", "Mod Speed", 0, 1, ParameterUnit::Custom},     {18, "MDP", "Mod Depth", 0, 1, ParameterUnit::Custom},
    {21, "IFE", "Insert FX Edit", 0, 1, ParameterUnit::Custom}, {27, "MUT", "Part mute", 0, 1, ParameterUnit::Indexed},
};
constexpr Row kPatternRows[] = {
    {1024, "XGAI", "Pattern gain", 0, 1, ParameterUnit::Custom}, {1039, "XSWG", "Pattern swing", 0, 0.5f, ParameterUnit::Custom},
    {1027, "XMFO", "MFX On", 0, 1, ParameterUnit::Indexed},      {1028, "XMFX", "MFX X", 0, 1, ParameterUnit::Custom},
    {1029, "XMFY", "MFX Y", 0, 1, ParameterUnit::Custom},
};

void expectParameter(const unit::UnitParameter& p, const std::string& identifier, const std::string& name,
                     uint64_t address, const Row& row) {
    SCOPED_TRACE(identifier);
    EXPECT_EQ(p.identifier(), identifier);
    EXPECT_EQ(p.name(), name);
    EXPECT_EQ(p.address(), address);
    EXPECT_FLOAT_EQ(p.minValue(), row.min);
    EXPECT_FLOAT_EQ(p.maxValue(), row.max);
    EXPECT_EQ(p.unit(), row.unit);
    EXPECT_EQ(p.flags(), unit::kParameterReadable | unit::kParameterWritable);
}

class UnitParameters : public UnitTest {};

TEST_F(UnitParameters, PublishesTwelveRowsPerPartThenThePatternRows) {
    unit::ParameterTree& tree = *makeUnit().parameterTree();
    ASSERT_EQ(tree.count(), 197u);
    size_t i = 0;
    for (int part = 0; part < 16; ++part) {
        for (const Row& row : kPartRows) {
            const std::string identifier = std::string(1, "0123456789ABCDEF"[part]) + row.key;
            expectParameter(tree.child(i++), identifier, std::to_string(part + 1) + " " + row.name,
                            uint64_t(part * 64 + row.number), row);
        }
    }
    for (const Row& row : kPatternRows) expectParameter(tree.child(i++), row.key, row.name, uint64_t(row.number), row);
    EXPECT_EQ(tree.parameterWithAddress(987), &tree.child(16 * 12 - 1));  // part 15's mute
    EXPECT_EQ(tree.parameterWithAddress(2048), nullptr);                 // global settings are not published
}

TEST_F(UnitParameters, HostChangeReachesTheEngineAndTheRefreshRingOnce) {
    TonvaroAudioUnit& unit = makeUnit();
    QBDSP& e = engineOf(unit);
    drainRing(e);
    unit::UnitParameter& cutoff = *unit.parameterTree()->parameterWithAddress(10 * 64 + 12);
    ASSERT_EQ(cutoff.identifier(), "AFFQ");

    cutoff.setValue(0.25f);  // as the host sets it
    EXPECT_FLOAT_EQ(e.getParameter(10 * 64 + 12), 0.25f);
    EXPECT_EQ(drainRing(e), std::vector<int32_t>{10 * 64 + 12});
    waitForRenderCycle(e);  // the queued set reaches the typed field
    EXPECT_FLOAT_EQ(e.partRecord(10).filterCutoff, 0.25f);

    // The host reads the engine's value and its text.
    e.unsafeSetParameter(10 * 64 + 12, 0.5f, 0);
    EXPECT_FLOAT_EQ(cutoff.value(), 0.5f);
    EXPECT_EQ(cutoff.stringFromValue(nullptr), "0.500");
    const float given = 0.1234f;
    EXPECT_EQ(cutoff.stringFromValue(&given), "0.123");

    // Values outside the row's range are clamped; a value that is no number is ignored.
    cutoff.setValue(7.0f);
    EXPECT_FLOAT_EQ(e.getParameter(10 * 64 + 12), 1.0f);
    cutoff.setValue(NAN);
    EXPECT_FLOAT_EQ(e.getParameter(10 * 64 + 12), 1.0f);
}

TEST_F(UnitParameters, PanelChangesGoThroughThePublishedParameterWhenThereIsOne) {
    TonvaroAudioUnit& unit = makeUnit();
    QBDSP& e = engineOf(unit);
    drainRing(e);

    unit.setParameter(5, 0.3);  // part 0's level: published
    EXPECT_FLOAT_EQ(e.getParameter(5), 0.3f);
    EXPECT_EQ(drainRing(e), std::vector<int32_t>{5});

    unit.setParameter(2048, 0);  // the limiter: a global setting
    EXPECT_FLOAT_EQ(e.getParameter(2048), 0.0f);
    EXPECT_TRUE(drainRing(e).empty());

    EXPECT_FLOAT_EQ(unit.setDefaultParameterValue(5), 0.8f);
    EXPECT_FLOAT_EQ(unit.parameterTree()->parameterWithAddress(5)->value(), 0.8f);
    EXPECT_EQ(drainRing(e), std::vector<int32_t>{5});
}

TEST_F(UnitParameters, UpdatingCopiesEngineValuesWithoutObserving) {
    TonvaroAudioUnit& unit = makeUnit();
    QBDSP& e = engineOf(unit);
    e.unsafeSetParameter(1028, 0.75f, 0);
    drainRing(e);
    unit.parameterTree()->valueProvider = nullptr;  // read the stored copies

    unit.updateAllParameters();
    EXPECT_FLOAT_EQ(unit.parameterTree()->parameterWithAddress(1028)->value(), 0.75f);
    e.unsafeSetParameter(1028, 0.5f, 0);
    unit.updateParameter(1028);
    EXPECT_FLOAT_EQ(unit.parameterTree()->parameterWithAddress(1028)->value(), 0.5f);
    EXPECT_TRUE(drainRing(e).empty());
}

TEST_F(UnitParameters, NamesSixteenMidiOutputs) {
    const std::vector<std::string> names = makeUnit(false).midiOutputNames();
    ASSERT_EQ(names.size(), 16u);
    EXPECT_EQ(names.front(), "Midi Out #1");
    EXPECT_EQ(names.back(), "Midi Out #16");
}

}  // namespace
}  // namespace tonvaro::test
