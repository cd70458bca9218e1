#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/QBDSP.h"
#include "plugin/TonvaroAudioUnit.h"
#include "plugin/ui/SKButton.h"
#include "plugin/ui/SKKnob.h"
#include "plugin/ui/SKMainLayer.h"
#include "platform/files/ScratchDataRoot.h"
#include "tools/panelshot/PanelFixture.h"
#include "tests/support/PictureProbe.h"

namespace tonvaro::test {
namespace {

// The whole panel playing, with a learn pending on CUTOFF: the picture is
// kept for a person to look at (the play light, the blinking WRITE and knob).
TEST(SKMainLayerPicture, PlayingWithALearnPending) {
    files::ScratchDataRoot root;
    PanelFixture fixture(2);
    SKMainLayer& panel = fixture.panel();
    std::shared_ptr<SKButton> play, write;
    for (const auto& b : panel.buttons()) {
        if (b->midiLearnCode == 0x8001) play = b;
        if (b->text() == "WRITE") write = b;
    }
    std::shared_ptr<SKKnob> cutoff;
    for (const auto& k : panel.knobs())
        if (k->parameter == 12) cutoff = k;
    ASSERT_TRUE(play && write && cutoff);

    const sg::Point at = play->convertToScene({0, 0});
    panel.touchesBegan({sg::Touch(1, sg::TouchPhase::Began, at, at, 0)});
    panel.touchesEnded({sg::Touch(1, sg::TouchPhase::Ended, at, at, 0.05)});
    panel.setMidiLearnControl(cutoff);
    fixture.settle();
    EXPECT_EQ(fixture.unit().qbdsp()->playMode, 1);
    EXPECT_EQ(play->value(), 2);
    EXPECT_EQ(write->blinkMode(), SKButton::kBlinkFast);

    EXPECT_TRUE(fixture.render().writePng(test::pictureFolder() / "panel-playing-learn.png"));
}

}  // namespace
}  // namespace tonvaro::test
