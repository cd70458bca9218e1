#include "panel/PartSelection.h"

#include <gtest/gtest.h>

#include "engine/core/QBDSP.h"
#include "panel/PadPress.h"
#include "tests/panel/RecordingPadPanel.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro {
namespace {

class PartSelectionTest : public ::testing::Test {
protected:
    void setType(int32_t type, int32_t editKnobs = 0) {
        engine->unsafeSetParameter(partParamAddress(engine->curPart, 1), float(type), 0);
        engine->unsafeSetParameter(partParamAddress(engine->curPart, 38), float(editKnobs), 0);
    }
    files::ScratchDataRoot root;
    std::unique_ptr<QBDSP> engine = QBDSP::create();
};

TEST_F(PartSelectionTest, EditKnobsAreNamedByTheCurrentPartsSoundKind) {
    const EditKnobLabels white{{"PITCH", "EDIT 1", "EDIT 2"}, {kKnobWhite, kKnobWhite, kKnobWhite}};
    auto synth = [&](const char* edit1, const char* edit2) {
        EditKnobLabels labels = white;
        labels.names = {"PITCH", edit1, edit2};
        return labels;
    };
    struct Case {
        int32_t type, editKnobs;
        EditKnobLabels labels;
    };
    const Case cases[] = {
        {0, 0, synth("PHASE", "DETUNE")},
        {1, 0, synth("PW", "DETUNE")},
        {6, 0, synth("TUNE", "BOOST")},
        {12, 0, synth("TUNE", "MIX")},
        {16, 0, synth("TUNE", "DETUNE")},
        {21, 0, synth("SYNC", "PW")},
        {48, 0, synth("XFM", "TUNE")},
        {81, 0, synth("TEXTURE", "N / A")},
        {82, 0, synth("RESO", "N / A")},
        {83, 0, white},
        {255, 0, white},
        {0xFF00, 0, {{"PITCH", "WAVEPOS", "PW"}, {kKnobWhite, kKnobOrange, kKnobOrange}}},
        {0x0301, 1, {{"PITCH", "START", "END"}, {kKnobWhite, kKnobOrange, kKnobOrange}}},
        {0x0301, 0, {{"PITCH", "DECIMATE", "BOOST"}, {kKnobWhite, kKnobWhite, kKnobWhite}}},
        {0x8005, 1, {{"PITCH", "DECIMATE", "BOOST"}, {kKnobWhite, kKnobWhite, kKnobWhite}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", edit knobs " << c.editKnobs);
        setType(c.type, c.editKnobs);
        const auto labels = editKnobLabels(*engine, false);
        ASSERT_TRUE(labels);
        EXPECT_EQ(*labels, c.labels);
    }
}

TEST_F(PartSelectionTest, FactorySoundsWithOtherEditKnobsKeepTheirLabelsAndTheSliceEditorWins) {
    setType(0x0301, 2);
    EXPECT_FALSE(editKnobLabels(*engine, false));
    const auto slice = editKnobLabels(*engine, true);
    ASSERT_TRUE(slice);
    EXPECT_EQ(slice->names, (std::array<std::string, 3>{"SLICE PITCH", "SLICE START", "SLICE END"}));
    EXPECT_EQ(slice->tints[0], kKnobSlicePink);
    EXPECT_EQ(sliceTitle(0), "Edit Slice # 01:");
    EXPECT_EQ(sliceTitle(15), "Edit Slice # 16:");
}

TEST_F(PartSelectionTest, APartChangeWhileAutomationRecordsIsIgnored) {
    test::RecordingPadPanel panel;
    PadPress pads(*engine, panel);
    engine->curPart = 2;
    engine->recordingAutomation = 1;
    selectPart(pads, 5);
    EXPECT_EQ(engine->curPart, 2);
    engine->recordingAutomation = 0;
    selectPart(pads, 5);
    EXPECT_EQ(engine->curPart, 5);
}

}  // namespace
}  // namespace tonvaro
