#include <gtest/gtest.h>

#include "app/engine/AppEngine.h"
#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/RKKnob.h"
#include "app/ui/widgets/TAVTable.h"
#include "tests/app/ui/panel/PanelPagesFixture.h"

// The menu column, EDIT, WAVE, the 4th transport button and the data knob,
// pressed on the app panel.
namespace tonvaro {
namespace {

class PanelPagesNavigationTest : public test::PanelPagesTest {
protected:
    PanelPagesNavigationTest() { frames(3); }  // the lists settle after the start
    QBScreen& screen() { return *pages().screen(); }
    int mode() { return screen().selectionMode(); }
    RKKnob& dataKnob() {
        for (const auto& k : pages().knobs())
            if (k->endless()) return *k;
        ADD_FAILURE() << "no data knob";
        return *pages().knobs().front();
    }
};

TEST_F(PanelPagesNavigationTest, EnterOpensTheMenusUnlessShiftIsHeldAndTheArrowsMoveThroughThem) {
    const sg::Point shift = centreOf(button("SHIFT"));
    press(2, shift);
    tap(button("ENTER"));
    EXPECT_EQ(mode(), 0);
    lift(2, shift);

    tap(button("ENTER"));
    EXPECT_EQ(mode(), 6);
    EXPECT_EQ(button("ENTER").value(), 1) << "ENTER blinks while the menus show";
    const int row = screen().itemTable().selectedIndex();
    tap(button("downarrow"));
    EXPECT_GT(screen().itemTable().selectedIndex(), row);
    tap(button("uparrow"));
    EXPECT_EQ(screen().itemTable().selectedIndex(), row);
    tap(button("EXIT"));
    EXPECT_EQ(mode(), 0);
    EXPECT_EQ(button("ENTER").value(), 0);
}

TEST_F(PanelPagesNavigationTest, InTheStepEditorEnterAndExitMoveTheEditCursorThenExitCloses) {
    tap(button("EDIT"));
    ASSERT_TRUE(pages().stepEditor());
    tap(button("ENTER"));
    EXPECT_EQ(screen().editCursor(), 1);
    EXPECT_EQ(button("ENTER").value(), 1);
    EXPECT_EQ(mode(), 0) << "no menus over the step editor";
    tap(button("EXIT"));
    EXPECT_EQ(screen().editCursor(), 0);
    EXPECT_EQ(button("ENTER").value(), 0);
    EXPECT_TRUE(pages().stepEditor());
    tap(button("EXIT"));
    EXPECT_FALSE(pages().stepEditor());
}

TEST_F(PanelPagesNavigationTest, EditOpensTheSongEditorInSongMode) {
    engine().globals.SSongMode = 1;
    tap(button("EDIT"));
    EXPECT_TRUE(screen().songEditorOpen());
    EXPECT_FALSE(pages().stepEditor());
    EXPECT_EQ(screen().msgLabel().text(), "Edit Song");
    tap(button("EDIT"));
    EXPECT_FALSE(screen().songEditorOpen());
}

TEST_F(PanelPagesNavigationTest, ExitCallsOffAPendingSwitchAndAcrossSongAndPatternSongModeToo) {
    const int32_t current = engine().patternNumber;
    ASSERT_EQ(engine().globals.SSongMode, 0);
    engine().goToPattern = current + 1;
    tap(button("EXIT"));
    EXPECT_EQ(engine().goToPattern, current);
    EXPECT_EQ(engine().globals.SSongMode, 0);

    engine().goToPattern = 0x800;  // the first position of song 0
    tap(button("EXIT"));
    EXPECT_EQ(engine().goToPattern, current);
    EXPECT_EQ(engine().globals.SSongMode, 1) << "the switch to the song was called off, song mode was not";
    EXPECT_EQ(button("SONG").value(), 1);
    EXPECT_EQ(button("WRITE").aboveText(), "SONG");
    EXPECT_EQ(button("COPY").aboveText(), "MENU");
}

TEST_F(PanelPagesNavigationTest, WaveOpensTheSoundOrPresetListAndClosesWhatItOpened) {
    struct Case {
        int presetID, openBefore, openAfter;
    };
    // A part whose preset is gone (id 7 here) loses its id once the preset list
    // looks for it; a part without one switches from that list to the sounds.
    const Case cases[] = {{0, 0, 1}, {0, 1, 0}, {7, 0, 2}, {0, 2, 1}, {7, 1, 0}};
    for (const Case& c : cases) {
        engine().partRecord(engine().curPart).presetID = c.presetID;
        panel().enterSelectionMode(c.openBefore);
        ASSERT_EQ(mode(), c.openBefore);
        tap(button("WAVE"));
        EXPECT_EQ(mode(), c.openAfter) << c.presetID << " " << c.openBefore;
        panel().enterSelectionMode(0);
    }
}

TEST_F(PanelPagesNavigationTest, TheFourthTransportButtonIsTapOrLoopAndSwitchingClearsTheLoop) {
    for (const int loop : {1, 0}) {
        engine().globals.STapOrLoop = loop;
        engine().LoopStart = 4;
        engine().LoopEnd = 8;
        pages().changeTapOrLoop();
        RKButton& fourth = button(loop ? "loopicon" : "TAP");
        EXPECT_EQ(fourth.text(), loop ? "" : "TAP");
        EXPECT_EQ(fourth.childNamed("loopicon")->isHidden(), loop == 0);
        EXPECT_EQ(engine().LoopEnd, 0);
    }
}

TEST_F(PanelPagesNavigationTest, TheDataKnobIsIgnoredWhenAMidiEncoderTurnsItWithNothingToEdit) {
    const int32_t current = engine().patternNumber;
    screen().limitMenus = true;
    dataKnob().handler(1);
    EXPECT_EQ(engine().goToPattern, current);
    screen().limitMenus = false;
    dataKnob().handler(1);
    EXPECT_NE(engine().goToPattern, current) << "the main display steps to the next pattern";
}

}  // namespace
}  // namespace tonvaro
