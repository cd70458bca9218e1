/*
 * A pad without hardware is joined to a real app panel through the adapter, and the tests press
 * its controls or hand it MIDI bytes, then read the panel's page, the engine's current part and
 * page, or the undo history. Some effects are there as soon as the control is pressed, while the
 * panel's page and the playing bar are looked at after a call to update().
 */
#include "app/ui/panel/PanelPages_launchpad.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/midi/LaunchPad.h"
#include "app/ui/panel/AlertPresenter.h"
#include "app/ui/panel/AppController.h"
#include "app/ui/panel/DeviceClass.h"
#include "app/ui/panel/PanelPages.h"
#include "app/ui/panel/PendingPatternImport.h"
#include "engine/store/UndoMan.h"
#include "platform/sg/Scene.h"
#include "tests/app/engine/AppAudioFixture.h"
#include "tests/support/LaunchpadEmulator.h"

// The Launchpad driving the app's own front panel through the adapter: the
// mixer page follows its pages, its part buttons select parts, 60 clears a
// part in one undo step, and it follows the playing bar while the panel is
// not shown.
namespace tonvaro::test {
namespace {

struct NoAlerts : AlertPresenter {
    void present(std::shared_ptr<ui::AlertController>) override {}
};

class PanelPagesLaunchPadTest : public AppAudioTest {
protected:
    // The order matters: state shared by the whole process is reset first, the scene is started
    // before the pages and panel are dereferenced, and the adapter is attached before the pad
    // connects and receives the device's answer.
    PanelPagesLaunchPadTest() {
        resetDetectedDeviceForTesting();
        PendingPatternImport::shared() = {};
        scene = app.startScene();
        renderBlock();
        adapter = std::make_unique<PanelPagesLaunchPad>(*app.pages(), *app.panel(), engine(), [this] { return shown; });
        adapter->attach(pad);
        pad.connected();
        pad.midiInput(LaunchpadEmulator::kAnswer, sizeof LaunchpadEmulator::kAnswer);
    }
    void tap(int control) {
        pad.pressed(control, 127);
        pad.pressed(control, 0);
    }

    NoAlerts alerts;
    AppController app{host, DeviceLayout::Tablet, alerts};
    std::shared_ptr<sg::Scene> scene;
    LaunchPad pad{engine()};
    std::unique_ptr<PanelPagesLaunchPad> adapter;
    bool shown = true;
};

TEST_F(PanelPagesLaunchPadTest, TheMixerPageFollowsTheLaunchpadsMixerPages) {
    PanelPages& pages = *app.pages();
    tap(2);
    // The panel is checked after this call, which the tests make by hand.
    pad.update();
    EXPECT_EQ(pages.screenPage(), 1) << "the mute page shows the panel's mixer";
    EXPECT_EQ(adapter->launchpadCursor(), 0);
    tap(2);
    pad.update();
    EXPECT_EQ(pages.screenPage(), 0);
    EXPECT_EQ(adapter->launchpadCursor(), -1);
}

TEST_F(PanelPagesLaunchPadTest, KeyboardLayoutButtonsSelectThePanelsPart) {
    const uint8_t keyboard[] = {0xF0, 0x00, 0x20, 0x29, 0x02, 0x0E, 0x00, 0x02, 0x00, 0x00, 0xF7};
    // Puts the pad in its keyboard layout, and must come before the tap for control 3 to select a
    // part.
    pad.midiInput(keyboard, sizeof keyboard);
    tap(3);  // the lower row: parts 9-16
    // Parts count from 0 here: the third button of the lower row is 8 + 2 = 10.
    EXPECT_EQ(int(engine().curPart), 10);
}

TEST_F(PanelPagesLaunchPadTest, ClearingAPartIsOneUndoStep) {
    engine().curPart = 4;
    one_part_param& part = engine().partRecord(4);
    // Steps far apart, so a clear that covers just a stretch of the part leaves one of them on.
    for (int step : {0, 37, 127}) {
        part.notes[step].on = true;
        part.notes[step].midinote[0] = 50;
    }
    // Emptied after the notes are written, so the clear is the one step to undo and the second
    // undo below must find nothing.
    engine().undoMan->clear();
    tap(60);
    for (int step : {0, 37, 127}) EXPECT_FALSE(part.notes[step].on) << step;
    ASSERT_TRUE(engine().undoMan->undo());
    for (int step : {0, 37, 127}) EXPECT_TRUE(part.notes[step].on) << step;
    EXPECT_FALSE(engine().undoMan->undo()) << "notes and automation came back together";
}

TEST_F(PanelPagesLaunchPadTest, FollowsThePlayingBarWhileThePanelIsHidden) {
    engine().globals.SFollowCursor = 1;
    // Places the playing bar by hand and publishes it, so no transport has to run. Following is on
    // for both updates and just the panel's visibility differs between them.
    engine().partRecord(engine().curPart).cursor_page = 2;
    engine().publishPlayState();
    pad.update();
    EXPECT_EQ(int(engine().curPage), 0);
    shown = false;
    pad.update();
    EXPECT_EQ(int(engine().curPage), 2);
}

}  // namespace
}  // namespace tonvaro::test
