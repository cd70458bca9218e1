#include <gtest/gtest.h>

#include "app/ui/panel/PagesScreenHooks.h"
#include "panel/controls/BlinkPhase.h"
#include "tests/app/ui/panel/PanelPagesFixture.h"

// What the screen's editors ask of the pages by name, and the hooks the
// screen reads the pages through.
namespace tonvaro {
namespace {

class PanelScreenEffectsTest : public test::PanelPagesTest {};

TEST_F(PanelScreenEffectsTest, TheEditorsLightEnterAndBlinkEdit) {
    pages().performPanelEffect("enterButtonValue", 1, "");
    EXPECT_EQ(button("ENTER").value(), 1);
    pages().performPanelEffect("editorButtonBlink", 1, "");
    EXPECT_EQ(button("EDIT").blinkMode(), blinkphase::kSlow);

    pages().performPanelEffect("enterButtonValue", 0, "");
    pages().performPanelEffect("editorButtonBlink", 0, "");
    EXPECT_EQ(button("ENTER").value(), 0);
    EXPECT_EQ(button("EDIT").blinkMode(), blinkphase::kOff);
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
