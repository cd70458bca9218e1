#include "panel/PartLabels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/core/QBDSP.h"
#include "panel/ScreenMeters.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro {
namespace {

class PartLabelsTest : public ::testing::Test {
protected:
    files::ScratchDataRoot root;
    std::unique_ptr<QBDSP> engine = QBDSP::create();

    void set(QBParam address, float value) {
        engine->safeSetParameter(address, value);
        engine->dequeueMessages();
    }
    void setType(int part, int type) {
        engine->partRecord(part).partType = type;
        engine->partRecord(part).partParameterValues[1] = float(type);
    }
};

TEST_F(PartLabelsTest, NamesOfParts) {
    std::strcpy(engine->partRecord(0).label, "KICK");
    EXPECT_EQ(shortLabelForPart(*engine, 0), "KICK");
    EXPECT_EQ(partSoundName(*engine, 0), "KICK");
    EXPECT_EQ(partHeaderText(0, "KICK"), "Part  01  :  KICK");
    setType(1, 0xFFFF);
    EXPECT_EQ(shortLabelForPart(*engine, 1), "Sample");
    EXPECT_EQ(partSoundName(*engine, 1), "Not found");
    setType(2, 0xFF00);
    EXPECT_EQ(shortLabelForPart(*engine, 2), "WTable");
    EXPECT_EQ(partSoundName(*engine, 2), "WT Not found");
    engine->partRecord(3).label[0] = 0;
    setType(3, 0x0103);
    const plist::Value* group = QBDSP::pcmSampleList.find("1");
    ASSERT_TRUE(group) << "the factory sound bank names group 1";
    std::string groupName = *group->find("N")->string();
    const std::string full = partSoundName(*engine, 3);
    EXPECT_EQ(full.substr(0, groupName.size() + 3), groupName + " / ");
    if (!groupName.empty() && groupName.back() == 's') groupName.pop_back();
    EXPECT_EQ(shortLabelForPart(*engine, 3), groupName);
}

TEST_F(PartLabelsTest, SampleButtonsFollowTheSound) {
    const struct {
        int type, oscControls;
        std::array<bool, 4> visible;
        const char* first;
    } cases[] = {
        {0xFFFF, 1, {true, true, true, true}, "SMPL"},
        {0xFFFF, 0, {true, true, true, true}, "DIST"},
        {0xFF00, 0, {false, false, false, false}, "DIST"},
        {3, 0, {true, false, false, false}, "DIST"},
        {0x8002, 1, {true, false, false, false}, "SMPL"},
        {0x0102, 0, {true, true, false, false}, "DIST"},
        {0x0102, 1, {true, true, true, false}, "SMPL"},
    };
    engine->curPart = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        setType(4, c.type);
        engine->partRecord(4).partParameterValues[38] = float(c.oscControls);
        const auto buttons = sampleButtons(*engine);
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(buttons[i].visible, c.visible[i]) << i;
        EXPECT_EQ(buttons[0].caption, c.first);
    }
    engine->partRecord(4).partParameterValues[37] = 2;
    engine->partRecord(4).partParameterValues[36] = 1;
    const auto buttons = sampleButtons(*engine);
    EXPECT_EQ(buttons[2].caption, "ONE-SHOT");
    EXPECT_EQ(buttons[3].caption, "\u2713 REPITCH");
    EXPECT_EQ(buttons[1].caption, "REVERSE");
    EXPECT_EQ(buttons[1].opacity, 0.25f);
}

TEST_F(PartLabelsTest, PatternProgressNeverDividesByZero) {
    EXPECT_EQ(patternProgress(*engine), 0);  // stopped
    engine->playMode = 1;
    engine->patternNumber = 3;
    set(1033, 4);
    engine->master_page_counter = 2;
    engine->master_step_counter = 8;
    EXPECT_DOUBLE_EQ(patternProgress(*engine), 0.625);

    engine->patternNumber = (1 << 12) | 0x800;  // a song position
    engine->songPatternStartingBar = 5;
    engine->songPatternEndingBar = 8;
    engine->timelineBeatCursorLocal = 20;
    EXPECT_DOUBLE_EQ(patternProgress(*engine), 0.25);
    engine->songPatternEndingBar = 3;  // ends before it starts
    EXPECT_EQ(patternProgress(*engine), 0);
    engine->patternParams.beatsPerBar = 0;
    EXPECT_EQ(patternProgress(*engine), 0);

    engine->patternNumber = 3;
    engine->patternParams.stepsPerBar = 0;
    engine->patternParams.patternLength = 0;
    EXPECT_EQ(patternProgress(*engine), 0);
}

TEST_F(PartLabelsTest, EffectsLineAndPartInfo) {
    set(1025, 1);
    set(1030, 1);
    const std::string line = effectsLineText(*engine);
    EXPECT_EQ(line.rfind("MFX: ", 0), 0u);
    EXPECT_NE(line.find("  /  SendFX: "), std::string::npos);
    engine->curPart = 2;
    set(partParamAddress(2, 15), 1);
    set(partParamAddress(2, 16), 20);
    set(partParamAddress(2, 19), 0);
    const std::string info = partInfoText(*engine);
    EXPECT_EQ(info.substr(0, info.find("\nIFX: ")), "Filter: LP\nMod: Pitch \u2190 LFO BPM");
}

}  // namespace
}  // namespace tonvaro
