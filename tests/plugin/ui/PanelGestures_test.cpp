#include <gtest/gtest.h>

#include <string>

#include "engine/store/TAVPresetManager.h"
#include "panel/ItemLists.h"
#include "platform/ui/views/PanelDocumentPicker.h"
#include "plugin/ui/SKButton.h"
#include "plugin/ui/SKCell.h"
#include "plugin/ui/SKKnob.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/SKTable.h"
#include "plugin/ui/TAVLabel.h"
#include "tests/plugin/ui/PanelWithHostFixture.h"
#include "tests/plugin/ui/ViewFingers.h"

// The panel in the plug-in's view, played with fingers on the view: taps on
// the rows of every kind of list, alerts and the picker opened by a touch
// and answered, and the panel's buttons afterwards.
namespace tonvaro {
namespace {

constexpr int kMenus = 6, kPatternList = 7;

class PanelGesturesTest : public test::PanelWithHostTest {
protected:
    void SetUp() override {
        PanelWithHostTest::SetUp();
        fingers = std::make_unique<test::ViewFingers>(*controller);
        fingers->eachFrame = [this] { renderCycle(); };
        fingers->frames(10);
    }
    void TearDown() override {
        fingers.reset();
        PanelWithHostTest::TearDown();
    }

    // The panel's button with this caption (the `nth` of that caption).
    SKButton& button(const std::string& text, int nth = 0) {
        for (const auto& b : panel->buttons())
            if (b->text() == text && nth-- == 0) return *b;
        ADD_FAILURE() << "no button " << text;
        return *panel->buttons().front();
    }
    SKScreen& screen() { return *panel->skScreen(); }
    std::string rowText(const SKTable& list) {
        const auto cell = list.selectedCell();
        return cell ? cell->text() : std::string();
    }

    // ENTER (MENU) opens the menus; a tap on the folder, then on the item.
    void openMenuItem(const std::string& folder, const std::string& item) {
        if (panel->selectionMode() != kMenus) fingers->tap(button("ENTER"));
        ASSERT_EQ(panel->selectionMode(), kMenus);
        ASSERT_TRUE(fingers->tapRow(screen().folderTable(), folder));
        ASSERT_TRUE(fingers->showRow(screen().itemTable(), item));
        // A tap on the row the cursor is on already would be ENTER.
        if (rowText(screen().itemTable()).rfind(item, 0) != 0) {
            ASSERT_TRUE(fingers->tapRow(screen().itemTable(), item));
        }
        ASSERT_EQ(rowText(screen().itemTable()).rfind(item, 0), 0u) << rowText(screen().itemTable());
    }

    std::unique_ptr<test::ViewFingers> fingers;
};

// Each value list a menu item opens: a tap on another row applies it while
// the list stays open, a tap on the chosen row again closes it, and the
// menu's row shows the value.
TEST_F(PanelGesturesTest, ATapOnAValueRowAppliesItAndASecondTapClosesTheList) {
    struct Case { const char* folder; const char* item; };
    for (const Case& c : {Case{"Part", "Sample Mode"}, Case{"Pattern", "Key"}, Case{"Pattern", "Scale"},
                          Case{"Pattern", "Chord Set"}, Case{"Pattern", "MFX"}, Case{"Settings", "Skin"}}) {
        SCOPED_TRACE(c.item);
        engine().partRecord(engine().curPart).partType = kUserSampleTag;  // a part with sample modes
        openMenuItem(c.folder, c.item);
        fingers->tap(button("ENTER"));
        SKTable* values = screen().valueTable();
        ASSERT_NE(values, nullptr);
        const int current = values->selectedIndex();
        const int chosen = current + 1 < int(values->cells().size()) ? current + 1 : current - 1;
        const std::string text = values->cells()[size_t(chosen)]->text();
        ASSERT_TRUE(fingers->tapRow(*values, chosen));
        renderCycle();
        // A new skin rebuilds the screen's lists, the open one with them.
        values = screen().valueTable();
        ASSERT_NE(values, nullptr) << "a tap on a row leaves the list open";
        EXPECT_EQ(values->selectedIndex(), chosen);
        ASSERT_TRUE(fingers->tapRow(*values, chosen));
        EXPECT_EQ(screen().valueTable(), nullptr);
        renderCycle();
        EXPECT_NE(rowText(screen().itemTable()).find(text), std::string::npos)
            << rowText(screen().itemTable()) << " after choosing " << text;
        if (panel->selectionMode() != kMenus) fingers->tap(button("ENTER"));
    }
}

// MENU → Part → "Output To" → ENTER → a tap on "Bus 3" sends part 1 to bus
// 3, where its sound comes out; EXIT leaves the row showing it.
TEST_F(PanelGesturesTest, ATapOnBus3InOutputToRoutesThePartThere) {
    engine().curPart = 0;
    openMenuItem("Part", "Output To");
    fingers->tap(button("ENTER"));
    ASSERT_NE(screen().valueTable(), nullptr);
    ASSERT_TRUE(fingers->tapRow(*screen().valueTable(), "Bus 3"));
    EXPECT_EQ(engine().SBusAssign[0], 2);
    fingers->tap(button("EXIT"));
    EXPECT_EQ(screen().valueTable(), nullptr);
    EXPECT_EQ(rowText(screen().itemTable()), "Output To: Bus 3");
}

// A tap on a folder row opens it, a tap on an item row applies it in the
// lists that apply at once: the filter type, a part's sound, a pattern.
TEST_F(PanelGesturesTest, ATapOnARowOfEachKindOfListAppliesIt) {
    fingers->tap(button("TYPE", 0));
    ASSERT_TRUE(fingers->showRow(screen().singleTable(), "Notch"));
    ASSERT_TRUE(fingers->tapRow(screen().singleTable(), "Notch"));
    renderCycle();
    EXPECT_EQ(int(engine().getParameter(QBParam(15 + 64 * engine().curPart))), 17);
    fingers->tap(button("EXIT"));

    fingers->tap(button("WAVE"));
    ASSERT_EQ(panel->selectionMode(), 1);
    const int type = engine().partRecord(engine().curPart).partType;
    const SKTable& sounds = screen().itemTable();
    const int other = sounds.selectedIndex() + 1;
    ASSERT_TRUE(fingers->tapRow(sounds, other));
    renderCycle();
    EXPECT_NE(engine().partRecord(engine().curPart).partType, type);
    EXPECT_EQ(int64_t(engine().partRecord(engine().curPart).partType), int64_t(sounds.cells()[size_t(other)]->tag()));
    fingers->tap(button("EXIT"));

    fingers->tap(screen().patternlabel());
    ASSERT_EQ(panel->selectionMode(), kPatternList);
    ASSERT_TRUE(fingers->tapRow(screen().folderTable(), 1));  // the first bank of user patterns
    const SKTable& patterns = screen().itemTable();
    const int next = 3;
    ASSERT_TRUE(fingers->tapRow(patterns, next));
    EXPECT_EQ(engine().goToPattern, int32_t(patterns.cells()[size_t(next)]->tag()));
}

// SHIFT held by the second finger, a tap on WRITE opens the pattern menu;
// the second finger lifts while the menu shows; the menu answered, SHIFT
// is dark again, ENTER opens the menus and a PART button changes the part.
TEST_F(PanelGesturesTest, ShiftLiftedWhileThePatternMenuShowsIsReleased) {
    fingers->secondDown(button("SHIFT"));
    fingers->tap(button("WRITE"));
    ASSERT_NE(alerts->shown(), nullptr) << "SHIFT+WRITE opens the pattern menu";
    fingers->secondUp();
    ASSERT_TRUE(alerts->choose("Cancel"));
    fingers->frames(5);
    EXPECT_FALSE(panel->shiftHeld());
    EXPECT_EQ(button("SHIFT").value(), 0);
    EXPECT_EQ(panel->touchesHeld(), 0);
    const int part = engine().curPart;
    fingers->tap(button("PART", 1));
    EXPECT_EQ(engine().curPart, part + 1);
    fingers->tap(button("ENTER"));
    EXPECT_EQ(panel->selectionMode(), kMenus);
}

// Questions a tap opens (WRITE on a pattern outside the user bank, "Save
// to New?", twice; a menu command's confirmation), each answered with
// Cancel: no finger stays held, WRITE is dark, and the panel's buttons act.
TEST_F(PanelGesturesTest, AQuestionAnsweredWithCancelLeavesThePanelPlayable) {
    QBPatterns->importBank(1, plist::Array(1, plist::Dictionary{}));
    panel->openPattern(4096);  // factory pattern A00
    renderCycle();
    ASSERT_EQ(engine().patternNumber, 4096);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        fingers->tap(button("WRITE"));
        ASSERT_NE(alerts->shown(), nullptr);
        EXPECT_EQ(alerts->shown()->alert()->title(), "Save to New?");
        ASSERT_TRUE(alerts->choose("Cancel"));
        EXPECT_EQ(panel->touchesHeld(), 0);
        EXPECT_EQ(button("WRITE").value(), 0);
    }
    openMenuItem("Utils", "Empty Current Pattern");
    fingers->tap(button("ENTER"));
    ASSERT_NE(alerts->shown(), nullptr);
    ASSERT_TRUE(alerts->choose("Cancel"));
    EXPECT_EQ(panel->touchesHeld(), 0);
    fingers->tap(button("EXIT"));
    fingers->tap(button("EXIT"));
    EXPECT_EQ(panel->selectionMode(), 0);
    const int part = engine().curPart;
    fingers->tap(button("PART", 1));
    EXPECT_EQ(engine().curPart, part + 1);
    fingers->tap(button("MIXER"));
    EXPECT_EQ(panel->screenPage(), 1);
}

// Settings → "Midi Learn..." → ENTER asks first; its OK arms the learn, a
// tap on CUTOFF makes it the target, a controller moves, and WRITE saves
// the mapping: it is in the unit's settings and read back from them.
TEST_F(PanelGesturesTest, WriteWhileLearningSavesTheMapping) {
    constexpr int kCutoff = 12;
    openMenuItem("Settings", "Midi Learn...");
    fingers->tap(button("ENTER"));
    ASSERT_TRUE(alerts->choose("OK"));
    ASSERT_NE(panel->midiLearnControl(), nullptr);
    SKKnob* cutoff = nullptr;
    for (const auto& k : panel->knobs())
        if (k->parameter == kCutoff) cutoff = k.get();
    ASSERT_NE(cutoff, nullptr);
    fingers->tap(*cutoff);
    ASSERT_EQ(panel->midiLearnControl().get(), static_cast<SKControl*>(cutoff));
    sendController(20, 90);
    fingers->tap(button("WRITE"));
    EXPECT_EQ(panel->midiLearnControl(), nullptr);
    EXPECT_EQ(engine().midimap[20], kCutoff);
    EXPECT_TRUE(unit().unitSettings().contains("midiMapping"));
    engine().initMidiMapping();
    engine().loadMidiMapping();
    EXPECT_EQ(engine().midimap[20], kCutoff);
    EXPECT_EQ(panel->touchesHeld(), 0);
}

// WAVE → "Open Sample..." → ENTER shows the picker; its Cancel closes it,
// and MIXER then opens the mixer.
TEST_F(PanelGesturesTest, ThePickerCancelledLeavesThePanelPlayable) {
    fingers->tap(button("WAVE"));
    ASSERT_EQ(panel->selectionMode(), 1);
    ASSERT_TRUE(fingers->showRow(screen().folderTable(), "Open"));
    ASSERT_TRUE(fingers->tapRow(screen().folderTable(), "Open"));
    const SKTable& sounds = screen().itemTable();
    int open = -1;
    for (size_t i = 0; i < sounds.cells().size(); ++i)
        if (int64_t(sounds.cells()[i]->tag()) == kOpenSampleTag) open = int(i);
    ASSERT_GE(open, 0);
    ASSERT_TRUE(fingers->showRow(sounds, sounds.cells()[size_t(open)]->text()));
    ASSERT_TRUE(fingers->tapRow(sounds, open));
    fingers->tap(button("ENTER"));
    PanelDocumentPicker* picker = controller->dialogs()->picker();
    ASSERT_NE(picker, nullptr);
    const sg::Rect cancel = picker->cancelFrame();
    fingers->tap(*picker, {cancel.midX(), cancel.midY()});
    EXPECT_EQ(controller->dialogs()->picker(), nullptr);
    EXPECT_EQ(panel->touchesHeld(), 0);
    fingers->tap(button("MIXER"));
    EXPECT_EQ(panel->screenPage(), 1);
}

}  // namespace
}  // namespace tonvaro
