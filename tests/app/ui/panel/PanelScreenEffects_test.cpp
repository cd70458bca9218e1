#include <gtest/gtest.h>

#include "app/ui/panel/PagesScreenHooks.h"
#include "app/ui/screen/QBScreen.h"
#include "panel/controls/BlinkPhase.h"
#include "tests/app/ui/panel/PanelPagesFixture.h"

// What the screen's editors ask of the pages by name, and the hooks the
// screen reads the pages through.
namespace tonvaro {
namespace {

class PanelScreenEffectsTest : public test::PanelPagesTest {};

// EDIT is lit and blinks slowly while the step editor or the song editor
// is open; choosing a step field lights ENTER; closing the editor puts both
// out (EDIT must not stay lit, nor keep blinking).
TEST_F(PanelScreenEffectsTest, TheEditorsLightEnterAndBlinkEdit) {
    RKButton& edit = button("EDIT");
    RKButton& enter = button("ENTER");
    QBScreen& screen = *pages().screen();
    for (const bool songMode : {false, true}) {
        SCOPED_TRACE(songMode ? "song editor" : "step editor");
        engine().globals.SSongMode = songMode ? 1 : 0;
        tap(edit);
        ASSERT_TRUE(songMode ? screen.songEditorOpen() : screen.stepEditorOpen());
        EXPECT_EQ(edit.value(), 1);
        EXPECT_EQ(edit.blinkMask(), 1);
        EXPECT_EQ(edit.blinkMode(), blinkphase::kSlow);
        if (!songMode) {
            // A tap on the velocity label chooses that field.
            tap(screen.convertToScene({-0.2 * screen.width(), 0.22 * screen.height()}));
            ASSERT_EQ(screen.editCursor(), 6);
            EXPECT_EQ(enter.value(), 1);
        }
        frames(40);  // through a dark phase of the blink
        tap(edit);
        ASSERT_FALSE(screen.stepEditorOpen() || screen.songEditorOpen());
        frames(40);
        EXPECT_EQ(edit.blinkMode(), blinkphase::kOff);
        EXPECT_EQ(edit.value(), 0);
        EXPECT_EQ(enter.value(), 0);
    }
}

TEST_F(PanelScreenEffectsTest, TheHooksAnswerWithThePanelsStateAndKeepTheDefaultNote) {
    PagesScreenHooks* hooks = pages().screenHooks();
    ASSERT_NE(hooks, nullptr);
    panel().setFrameCount(77);
    EXPECT_EQ(hooks->frameCount(), 77);

    one_part_param& part = engine().partRecord(engine().curPart);
    part.notes[5].on = true;
    part.notes[5].vel = 99;
    hooks->loadDefaultNoteFrom(5);
    ASSERT_TRUE(hooks->defaultNote());
    EXPECT_EQ(hooks->defaultNote()->vel, 99);
    hooks->loadDefaultNoteFrom(kStepsPerPart);  // beyond the part: kept
    EXPECT_TRUE(hooks->defaultNote());
    hooks->loadDefaultNoteFrom(std::nullopt);
    EXPECT_FALSE(hooks->defaultNote());
}

}  // namespace
}  // namespace tonvaro
