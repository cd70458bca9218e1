/*
 * Presses the panel's edit buttons and answers their menus, then reads the result from the
 * engine's parts, the shared clipboards and the screen message. A COPY press fills the clipboards;
 * a further press while they hold a part opens the paste menu, and with SHIFT held it opens the
 * clear and init menu. The choice made in the alert carries out the edit on the current part, the
 * pattern or the mixer. Several tests clear the undo history first, because UNDO and WRITE both
 * depend on it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/render/QBATM.h"
#include "engine/store/UndoMan.h"
#include "panel/EditClipboards.h"
#include "plugin/ui/SKButton.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/TAVLabel.h"
#include "tests/plugin/ui/PanelWithHostFixture.h"

namespace tonvaro::test {
namespace {

constexpr int kCutoff = 12;
constexpr int kLearnUndo = 0x8000 + 24;

class EditCommands : public PanelWithHostTest {
protected:
    void SetUp() override {
        PanelWithHostTest::SetUp();
        // The clipboards are reached through a free function and outlive the fixture, so a part
        // left there would turn the next test's first COPY press into a paste menu.
        editClipboards() = {};
    }
    void TearDown() override {
        editClipboards() = {};
        PanelWithHostTest::TearDown();
    }
    SKButton& button(const std::string& text, int32_t learnCode = 0) {
        // A learn code other than 0 decides the match alone, and the text then serves just the
        // error message.
        for (const auto& b : panel->buttons())
            if (learnCode ? b->midiLearnCode == learnCode : b->text() == text) return *b;
        throw std::logic_error("no button " + text);
    }
    void press(SKButton& b) {
        b.performTouch();
        b.releaseTouch();
    }
    // Part 2 with notes in bar 0, its own cutoff and a cutoff automation step.
    void shapePartTwo() {
        // The notes come out as 48, 52, 56 and 60 on steps 0, 4, 8 and 12. The cutoff is set to
        // 0.3 while its automation holds a different value, 0.75 at step 5, so the two can be told
        // apart after a copy.
        one_part_param& part = engine().partRecord(2);
        for (int step : {0, 4, 8, 12}) {
            part.notes[step].midinote[0] = int8_t(48 + step);
            part.notes[step].vel = 90;
            part.notes[step].on = true;
        }
        engine().unsafeSetParameter(partParamAddress(2, kCutoff), 0.3f, 0);
        part.automator->writeParameterToStep(kCutoff, 0.75f, 5);
    }
    std::vector<uint16_t> automation(int part) {
        // The steps are copied out, so two parts can be compared as whole lists.
        auto steps = engine().partRecord(part).automator->getAutomationForParam(kCutoff);
        return {steps.begin(), steps.end()};
    }
};

TEST_F(EditCommands, CopyAPartPasteItIntoAnotherThenUndoRestoresIt) {
    shapePartTwo();
    const plist::Dictionary partFiveBefore = engine().copyPart(5);
    const float cutoffFiveBefore = engine().getParameter(partParamAddress(5, kCutoff));
    // An empty history makes the paste the edit that UNDO takes back.
    engine().undoMan->clear();

    panel->selectPart(2);
    press(button("COPY"));
    EXPECT_EQ(button("COPY").value(), 1) << "COPY lights while it holds a part";
    panel->selectPart(5);
    // COPY is lit, so this press opens the paste menu for part 5 and leaves the copied part alone.
    press(button("COPY"));
    ASSERT_TRUE(alerts->choose("Paste Entire Part"));

    EXPECT_EQ(button("COPY").value(), 0);
    for (int step = 0; step < 128; ++step) {
        const one_note& from = engine().partRecord(2).notes[step];
        const one_note& to = engine().partRecord(5).notes[step];
        ASSERT_EQ(to.on, from.on) << step;
        ASSERT_EQ(to.midinote[0], from.midinote[0]) << step;
        ASSERT_EQ(to.vel, from.vel) << step;
    }
    EXPECT_FLOAT_EQ(engine().getParameter(partParamAddress(5, kCutoff)), 0.3f);
    // Without this check two empty lists would pass the comparison below.
    EXPECT_FALSE(automation(5).empty());
    EXPECT_EQ(automation(5), automation(2));

    press(button("UNDO", kLearnUndo));
    // The whole dictionary is compared, so anything copyPart stores has to come back, not just the
    // notes.
    EXPECT_EQ(engine().copyPart(5), partFiveBefore);
    EXPECT_FLOAT_EQ(engine().getParameter(partParamAddress(5, kCutoff)), cutoffFiveBefore);
    EXPECT_FALSE(engine().partRecord(5).notes[4].on);
}

TEST_F(EditCommands, CancelInThePasteMenuEmptiesThePartClipboardButKeepsThePattern) {
    press(button("COPY"));
    ASSERT_TRUE(editClipboards().holdsPart());
    press(button("COPY"));
    ASSERT_TRUE(alerts->choose("Cancel"));
    EXPECT_FALSE(editClipboards().holdsPart());
    EXPECT_FALSE(editClipboards().fullBar);
    // The mixer copy from the same COPY press outlives Cancel, while the part and the bar are
    // dropped.
    EXPECT_TRUE(editClipboards().mixer);
    EXPECT_EQ(button("COPY").value(), 0);
}

TEST_F(EditCommands, PastePatternBringsBackTheWholeCopiedPattern) {
    shapePartTwo();
    press(button("COPY"));
    // Changes in two different parts, one note removed and one added, show that the paste replaces
    // more than the current part.
    engine().partRecord(2).notes[4].on = false;
    engine().partRecord(9).notes[7].on = true;
    press(button("COPY"));
    ASSERT_TRUE(alerts->choose("Paste Pattern"));
    // The restored notes are checked after four render cycles, not straight after the choice.
    for (int cycle = 0; cycle < 4; ++cycle) renderCycle();
    EXPECT_TRUE(engine().partRecord(2).notes[4].on);
    EXPECT_FALSE(engine().partRecord(9).notes[7].on);
    EXPECT_FALSE(editClipboards().pattern) << "a paste empties the clipboards";
}

TEST_F(EditCommands, PasteMixerPutsBackLevelsPansAndTheSendLevel) {
    engine().unsafeSetParameter(partParamAddress(7, 5), 0.2f, 0);
    engine().unsafeSetParameter(partParamAddress(7, 6), -0.5f, 0);
    press(button("COPY"));
    // The later values 0.9 and 0.5 must give way to the copied 0.2 and -0.5.
    engine().unsafeSetParameter(partParamAddress(7, 5), 0.9f, 0);
    engine().unsafeSetParameter(partParamAddress(7, 6), 0.5f, 0);
    press(button("COPY"));
    ASSERT_TRUE(alerts->choose("Paste Mixer"));
    EXPECT_FLOAT_EQ(engine().getParameter(partParamAddress(7, 5)), 0.2f);
    EXPECT_FLOAT_EQ(engine().getParameter(partParamAddress(7, 6)), -0.5f);
}

TEST_F(EditCommands, ClearMenuEmptiesTheCurrentBarOfTheCurrentPartAndUndoBringsItBack) {
    shapePartTwo();
    // Step 20 lies in bar 1, while the notes from shapePartTwo are in bar 0.
    engine().partRecord(2).notes[20].on = true;
    panel->selectPart(2);
    engine().curPage = 0;
    // SHIFT has to be down during the COPY press to get this menu, and is let go before the choice
    // is made.
    button("SHIFT").performTouch();
    press(button("COPY"));
    button("SHIFT").releaseTouch();
    ASSERT_TRUE(alerts->choose("Clear Part: Current bar"));
    EXPECT_FALSE(engine().partRecord(2).notes[4].on);
    EXPECT_TRUE(engine().partRecord(2).notes[20].on) << "bar 1 stays";
    press(button("UNDO", kLearnUndo));
    EXPECT_TRUE(engine().partRecord(2).notes[4].on);
}

TEST_F(EditCommands, WriteSavesOnlyAChangedPatternAndRenameKeepsTwentyCharacters) {
    const auto message = [&] { return panel->skScreen()->msgLabel().text(); };
    engine().patternName = "Init";
    engine().undoMan->clear();
    // The screen message is blanked so that the check below sees only what WRITE puts there.
    panel->skScreen()->showMessage("");
    press(button("WRITE"));
    EXPECT_EQ(message(), "") << "an untouched empty pattern is not saved";

    engine().undoMan->setDirty();
    press(button("WRITE"));
    EXPECT_EQ(message(), "Pattern saved");
    EXPECT_TRUE(engine().undoMan->isFresh());

    panel->rename();
    // The field still holds the old name, which has to be deleted first as insertText adds to it.
    // The loop reads the shown alert, so it must exist.
    ASSERT_NE(alerts->shown(), nullptr);
    while (!alerts->shown()->fieldText().empty()) controller->deleteBackward();
    controller->insertText("A Name Of Thirty Characters!!!");
    // Marked as changed just before OK, so a fresh state afterwards can come only from the save
    // that the rename makes.
    engine().undoMan->setDirty();
    ASSERT_TRUE(alerts->choose("OK"));
    // The typed name has 30 characters, and the cut after 20 falls inside "Characters".
    EXPECT_EQ(engine().patternName, "A Name Of Thirty Cha");
    EXPECT_TRUE(engine().undoMan->isFresh()) << "a rename is saved at once";
}

TEST_F(EditCommands, UndoWithAnEmptyHistorySaysSo) {
    engine().undoMan->clear();
    press(button("UNDO", kLearnUndo));
    EXPECT_EQ(panel->skScreen()->msgLabel().text(), "Nothing to Undo");
    // With SHIFT held the same button redoes.
    button("SHIFT").performTouch();
    press(button("UNDO", kLearnUndo));
    button("SHIFT").releaseTouch();
    EXPECT_EQ(panel->skScreen()->msgLabel().text(), "Nothing to Redo");
}

TEST_F(EditCommands, InitPartSoundKeepsTheNotesWhileInitPartEmptiesEverything) {
    // Taken from part 3, which this test leaves alone, as part 2's own cutoff is overwritten
    // below.
    const float defaultCutoff = engine().getParameter(partParamAddress(3, kCutoff));
    struct Case {
        const char* choice;
        bool notesStay;
    };
    for (const Case c : {Case{"Init Part sound", true}, Case{"Init Part", false}}) {
        // Rebuilt on each pass, since the init before it has changed the part.
        shapePartTwo();
        std::strcpy(engine().partRecord(2).label, "KICK");
        panel->selectPart(2);
        button("SHIFT").performTouch();
        press(button("COPY"));
        button("SHIFT").releaseTouch();
        ASSERT_TRUE(alerts->choose(c.choice)) << c.choice;
        EXPECT_FLOAT_EQ(engine().getParameter(partParamAddress(2, kCutoff)), defaultCutoff) << c.choice;
        EXPECT_EQ(engine().partRecord(2).notes[4].on, c.notesStay) << c.choice;
        // Erased automation may show as an empty list or as a 0 at step 5. The empty check comes
        // first, so the index is not used on an empty list.
        EXPECT_EQ(automation(2).empty() || automation(2)[5] == 0, !c.notesStay) << c.choice;
        EXPECT_EQ(std::string(engine().partRecord(2).label), c.notesStay ? "KICK" : "") << c.choice;
    }
}

}  // namespace
}  // namespace tonvaro::test
