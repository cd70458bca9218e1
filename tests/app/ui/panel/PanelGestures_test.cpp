#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ui/panel/AppController.h"
#include "app/ui/panel/InPanelAlertPresenter.h"
#include "app/ui/panel/MainLayer.h"
#include "app/ui/panel/PanelPages.h"
#include "app/ui/panel/PendingPatternImport.h"
#include "app/ui/dialogs/AppDialogs.h"
#include "app/ui/dialogs/DialogLayer.h"
#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/RKButton.h"
#include "app/ui/widgets/RKKnob.h"
#include "app/ui/widgets/TAVCell.h"
#include "app/ui/widgets/TAVTable.h"
#include "app/ui/settings/SettingsPage.h"
#include "app/ui/widgets/RKPad.h"
#include "platform/sg/Label.h"
#include "engine/store/SongList.h"
#include "platform/files/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/views/PanelAlertView.h"
#include "tests/app/engine/AppAudioFixture.h"
#include "tests/app/ui/panel/WindowFingers.h"

// The panel as a finger meets it in the app's window: touches go in as the
// window's mouse events at the controls' places, and every touch that began
// on the panel ends there, whatever opened above it meanwhile.
namespace tonvaro::test {
namespace {

constexpr int32_t kPartRight = 0x8009, kShift = 0x800A, kWave = 0x8014, kEnter = 0x8004, kDown = 0x8007;
constexpr int32_t kPlay = 0x8001, kStop = 0x8000, kJumpPads = 0x8012;
constexpr int32_t kCutoff = 12;

class PanelGestures : public AppAudioTest {
protected:
    PanelGestures() {
        resetDetectedDeviceForTesting();
        PendingPatternImport::shared() = {};
        scene = app.startScene();
        renderBlock();
        frames(2);
        opened = fingers.open(scene, &windowError);
    }
    ~PanelGestures() override { resetDetectedDeviceForTesting(); }
    void SetUp() override {
        if (!opened) GTEST_SKIP() << "no display for the app's window: " << windowError;
    }

    PanelPages& pages() { return *app.pages(); }
    QBScreen& screen() { return *pages().screen(); }

    // Frames as the window's loop runs them: queued work (alert
    // presentations), a block of audio, the panel's requests, the frame.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            ui::MainThreadQueue::shared().drain();
            mainThread.drain();
            renderBlock();
            engine().drainPanelRequests(engine().getMainlayer());
            scene->update(1.0 / 60);
        }
        ui::MainThreadQueue::shared().drain();
    }
    // A tap as a finger makes it: down, held over a few frames (what it
    // opened shows meanwhile), lifted.
    void tap(sg::Point at) {
        fingers.down(at);
        frames(3);
        fingers.up(at);
        frames(1);
    }
    void tap(const sg::Node& node) { tap(WindowFingers::at(node)); }

    std::shared_ptr<RKButton> button(const std::string& text) {
        return find<RKButton>(*app.panel(), [&](const RKButton& b) { return b.text() == text; });
    }
    std::shared_ptr<RKButton> buttonWithCode(int32_t code) {
        return find<RKButton>(*app.panel(), [&](const RKButton& b) { return b.midiLearnCode == code; });
    }
    std::shared_ptr<RKKnob> knobFor(int32_t parameter) {
        return find<RKKnob>(*app.panel(), [&](const RKKnob& k) { return k.parameter == parameter; });
    }

    std::shared_ptr<PanelAlertView> alert() { return app.panelAlerts()->topAlert(); }
    // Answers the open alert with a tap on its button of that title.
    void answer(const std::string& title) {
        auto view = alert();
        ASSERT_NE(view, nullptr) << "no alert to answer with " << title;
        const auto& actions = view->alert()->actions();
        for (std::size_t i = 0; i < actions.size(); ++i)
            if (actions[i].title == title) {
                const sg::Rect frame = view->buttonFrame(i);
                tap(view->convertToScene({frame.midX(), frame.midY()}));
                return;
            }
        FAIL() << "\"" << view->alert()->title() << "\" has no button " << title;
    }
    // A tap on the row of a list that reads `text` (its start).
    void tapRow(TAVTable& list, const std::string& text) {
        for (const auto& cell : list.cells())
            if (cell->string().rfind(text, 0) == 0) return tap(*cell);
        FAIL() << "no row " << text;
    }

    // Every control the panel shows is free again: no touch held, no
    // button pressed, SHIFT up and dark.
    void expectNothingHeld() {
        EXPECT_EQ(pages().touchesHeld(), 0);
        EXPECT_FALSE(pages().shiftHeld());
        EXPECT_EQ(buttonWithCode(kShift)->value(), 0);
        for (const char* text : {"WRITE", "COPY", "ENTER", "MIXER"}) EXPECT_FALSE(button(text)->touched()) << text;
    }

    AppController app{host, DeviceLayout::Tablet};
    std::shared_ptr<sg::Scene> scene;
    WindowFingers fingers;
    bool opened = false;
    std::string windowError;

    template <typename Control, typename Match>
    static std::shared_ptr<Control> find(sg::Node& node, Match matches) {
        for (const auto& child : node.children()) {
            if (auto control = std::dynamic_pointer_cast<Control>(child); control && matches(*control)) return control;
            if (auto found = find<Control>(*child, matches)) return found;
        }
        return nullptr;
    }
};

// A fresh start opens a factory pattern, on which WRITE asks "Save to New?".
TEST_F(PanelGestures, TwoCancelledSaveQuestionsLeaveThePartButtonsAndMixerWorking) {
    tap(*buttonWithCode(kPartRight));
    ASSERT_EQ(engine().curPart, 1);
    for (int round = 0; round < 2; ++round) {
        tap(*button("WRITE"));
        ASSERT_NE(alert(), nullptr);
        EXPECT_EQ(alert()->alert()->title(), "Save to New?");
        answer("Cancel");
        EXPECT_EQ(alert(), nullptr);
    }
    expectNothingHeld();
    EXPECT_EQ(button("WRITE")->value(), 0) << "WRITE stays lit";
    tap(*buttonWithCode(kPartRight));
    EXPECT_EQ(engine().curPart, 2);
    tap(*button("MIXER"));
    EXPECT_EQ(pages().screenPage(), 1);
}

// WAVE, the "Open" folder, "Open Sample...", ENTER: the picker shows over the
// panel; its Cancel leaves the panel as free as before.
TEST_F(PanelGestures, APickerCancelledLeavesTheMixerButtonWorking) {
    tap(*buttonWithCode(kWave));
    ASSERT_EQ(screen().selectionMode(), 1);
    tapRow(screen().folderTable(), "Open");
    tapRow(screen().itemTable(), "Open Sample");
    tap(*buttonWithCode(kEnter));
    PanelDocumentPicker* picker = app.dialogs().layer().picker();
    ASSERT_NE(picker, nullptr);
    const sg::Rect cancel = picker->cancelFrame();
    tap(picker->convertToScene({cancel.midX(), cancel.midY()}));
    EXPECT_EQ(app.dialogs().layer().picker(), nullptr);
    expectNothingHeld();
    tap(*button("MIXER"));
    EXPECT_EQ(pages().screenPage(), 1);
}

// A mouse click on a row, press and release read in one pass of the
// window's loop before a frame runs, lands as a held tap does: in WAVE's
// sound list the top row drawn whole ("Open", below the title bar) opens
// its folder, a row below the chosen one and the first item row are chosen.
TEST_F(PanelGestures, AClickOnARowLandsLikeAHeldTap) {
    tap(*buttonWithCode(kWave));
    frames(60);  // the lists slide in and settle
    TAVTable& folders = screen().folderTable();
    // A row drawn whole inside the screen.
    const auto drawnOnScreen = [&](const TAVCell& cell) {
        const sg::Point p = screen().convertFromScene(WindowFingers::at(cell));
        const sg::Rect shown = screen().clippingRegionInNodeCoordinates();
        return !cell.isHidden() && p.y + cell.cellH() / 2 <= shown.maxY() && p.y - cell.cellH() / 2 >= shown.minY();
    };
    int top = -1;
    for (int row = 0; row < folders.cellCount() && top < 0; ++row)
        if (drawnOnScreen(*folders.cellAtIndex(row))) top = row;
    ASSERT_GE(top, 0);
    ASSERT_LT(top, folders.selectedIndex()) << "the chosen folder is the top row drawn";
    EXPECT_EQ(folders.cellAtIndex(top)->string(), "Open");

    fingers.click(*folders.cellAtIndex(top));
    frames(1);
    EXPECT_EQ(folders.selectedIndex(), top);
    TAVTable& items = screen().itemTable();
    ASSERT_GE(items.cellCount(), 1);
    EXPECT_EQ(items.cellAtIndex(0)->string(), "Open Sample...");

    frames(60);
    const int below = folders.selectedIndex() + 1;
    ASSERT_TRUE(drawnOnScreen(*folders.cellAtIndex(below)));
    fingers.click(*folders.cellAtIndex(below));
    frames(1);
    EXPECT_EQ(folders.selectedIndex(), below);
    frames(60);
    ASSERT_TRUE(drawnOnScreen(*items.cellAtIndex(0)));
    fingers.click(*items.cellAtIndex(0));
    frames(1);
    EXPECT_EQ(items.selectedIndex(), 0);
    expectNothingHeld();
}

// SHIFT held by a second finger, WRITE or COPY opens its menu, the second
// finger lifts while the menu shows, the menu is answered: SHIFT is up and
// dark, and a second round does the same.
TEST_F(PanelGestures, ShiftLiftedWhileAMenuShowsIsUpWhenTheMenuIsAnswered) {
    const struct {
        const char* button;
        const char* menu;
    } cases[] = {{"WRITE", "Pattern Menu"}, {"COPY", ""}};
    for (const auto& c : cases) {
        const sg::Point shift = WindowFingers::at(*buttonWithCode(kShift));
        fingers.secondDown(shift);
        frames(1);
        ASSERT_TRUE(pages().shiftHeld()) << c.button;
        tap(*button(c.button));
        ASSERT_NE(alert(), nullptr) << c.button;
        EXPECT_EQ(alert()->alert()->title(), c.menu);
        fingers.secondUp(shift);
        frames(1);
        answer("Cancel");
        expectNothingHeld();
    }
    // ENTER acts again (SHIFT held would keep it from opening the menu).
    tap(*buttonWithCode(kEnter));
    EXPECT_EQ(screen().selectionMode(), 6);
}

// Learning armed (as the "Midi Learn..." command arms it), a touch on the
// cutoff knob makes it the target, a controller moves, WRITE keeps it: the
// map is stored where a restart reads it.
TEST_F(PanelGestures, WriteWhileLearningSavesTheLearnedController) {
    pages().setMidiLearnControl(std::dynamic_pointer_cast<AppControl>(knobFor(0)));
    ASSERT_TRUE(pages().midiLearnArmed());
    auto cutoff = knobFor(kCutoff);
    tap(*cutoff);
    engine().midiControlChange(30, 0.5f, 0);
    frames(2);
    tap(*button("WRITE"));
    EXPECT_EQ(screen().msgLabel().text(), "Midi Learn saved");
    EXPECT_FALSE(pages().midiLearnArmed());
    EXPECT_EQ(engine().midimap[30], kCutoff);
    EXPECT_EQ(alert(), nullptr) << "WRITE saved nothing else";

    // A restart reads the app's preferences file anew.
    files::UserDefaults stored(files::UserDefaults::standard().file());
    const plist::Data* map = stored.data("MidiMapping");
    ASSERT_NE(map, nullptr);
    ASSERT_GE(map->size(), 62u);
    EXPECT_EQ((*map)[60] | (*map)[61] << 8, kCutoff);
}

// In song mode EDIT opens the song editor; an empty song shows only
// "Add...", and its first tap offers the patterns; a pattern tapped twice
// is added. A tap on the selected row keeps the editor open.
TEST_F(PanelGestures, TheSongEditorsRowsAnswerTheirTaps) {
    ASSERT_EQ(Songs().positionCount(0).value_or(-1), 0);
    tap(*button("SONG"));
    ASSERT_EQ(engine().globals.SSongMode, 1);
    tap(*button("EDIT"));
    ASSERT_TRUE(screen().songEditorOpen());
    TAVTable& rows = screen().itemTable();
    ASSERT_EQ(rows.cellCount(), 1);
    EXPECT_EQ(rows.selectedIndex(), -1) << "\"Add...\" is drawn as selected";
    tapRow(rows, "Add...");
    EXPECT_EQ(screen().toptitle().text(), "Add pattern...");
    ASSERT_NE(screen().valueTable(), nullptr);

    // A tap chooses a pattern, a second tap on it adds it.
    tapRow(*screen().valueTable(), "3:");
    ASSERT_NE(screen().valueTable(), nullptr);
    tapRow(*screen().valueTable(), "3:");
    frames(4);
    ASSERT_EQ(Songs().positionCount(0).value_or(0), 1);
    ASSERT_EQ(rows.cellCount(), 2);
    ASSERT_EQ(rows.selectedIndex(), 0);
    tap(*rows.cellAtIndex(0));
    EXPECT_TRUE(screen().songEditorOpen());
    EXPECT_EQ(screen().selectionMode(), 7) << "a tap on the selected row left the song view";
    expectNothingHeld();
}

// The settings page, its "Export" tab, "Render Pattern Audio": the name
// question; its Cancel leaves the panel free, and MIXER opens its page once
// the page is closed by a touch beside it.
TEST_F(PanelGestures, AnExportQuestionCancelledLeavesTheMixerButtonWorking) {
    tap(*pages().settingsButton());
    frames(30);  // the page slides in
    auto tab = find<sg::Label>(*scene, [](const sg::Label& l) { return l.text() == "Export"; });
    ASSERT_NE(tab, nullptr);
    tap(tab->parent()->convertToScene({0, 0}));
    frames(10);
    const SettingsPage::ItemView* render = nullptr;
    for (const auto& view : pages().settingsPage()->items())
        if (view.item && view.item->label == "Render Pattern Audio") render = &view;
    ASSERT_NE(render, nullptr);
    ASSERT_NE(render->label, nullptr);
    tap(render->label->convertToScene({0, 0}));
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->alert()->title(), "Render Pattern");
    answer("Cancel");
    EXPECT_EQ(alert(), nullptr);
    tap({20, 20});  // beside the page: it closes
    frames(30);
    expectNothingHeld();
    tap(*button("MIXER"));
    EXPECT_EQ(pages().screenPage(), 1);
}

// Pads marked for a synced jump while the pattern plays: the next pattern
// coming in ends the wait, and JUMP stops blinking and stays lit.
TEST_F(PanelGestures, APatternChangeEndsAPendingJump) {
    tap(*buttonWithCode(kPlay));
    tap(*buttonWithCode(kJumpPads));
    frames(2);
    auto pad = find<RKPad>(*app.panel(), [](const RKPad&) { return true; });
    const sg::Point held = WindowFingers::at(*pad);
    fingers.down(held);
    frames(2);
    ASSERT_NE(buttonWithCode(kJumpPads)->blinkMode(), 0) << "JUMP blinks while a pad is marked";
    // DOWN with the second finger while the first holds the pad.
    const sg::Point down = WindowFingers::at(*buttonWithCode(kDown));
    fingers.secondDown(down);
    frames(2);
    fingers.secondUp(down);
    const int32_t before = engine().patternNumber;
    for (int i = 0; i < 800 && engine().patternNumber == before; ++i) frames(1);
    ASSERT_NE(engine().patternNumber, before) << "the next pattern never came in";
    frames(2);
    EXPECT_EQ(buttonWithCode(kJumpPads)->blinkMode(), 0);
    EXPECT_EQ(buttonWithCode(kJumpPads)->value(), 1);
    fingers.up(held);
    tap(*buttonWithCode(kStop));
}

// SONG while a pattern switch waits for its bar calls the switch off, as
// EXIT does.
TEST_F(PanelGestures, SongWithASwitchPendingCallsItOff) {
    tap(*buttonWithCode(kPlay));
    tap(*buttonWithCode(kDown));
    ASSERT_NE(engine().goToPattern, engine().patternNumber) << "no switch pending";
    tap(*button("SONG"));
    EXPECT_EQ(engine().goToPattern, engine().patternNumber);
    EXPECT_EQ(engine().globals.SSongMode, 0);
    tap(*buttonWithCode(kStop));
}

}  // namespace
}  // namespace tonvaro::test
