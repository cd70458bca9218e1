#include <gtest/gtest.h>

#include "engine/core/QBDSP.h"
#include "plugin/ui/SKCell.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/SKTable.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVSprite.h"
#include "tests/plugin/ui/PanelOnUnitFixture.h"

// The panel's buttons and the screen's commands on a unit a test host
// renders: what a musician's presses leave in the engine and on the screen.
namespace tonvaro::test {
namespace {

constexpr int kPartWaveMode = 1, kMenuMode = 6;
constexpr int kEdit1 = 2, kEdit2 = 3, kRepitch = 36, kLoopMode = 37, kEditKnobs = 38, kReverse = 39;

class SKMainLayerScreenCommands : public PanelOnUnitTest {
protected:
    SKScreen& screen() { return *panel->skScreen(); }
    int part() { return engine().curPart; }
    float parameter(int number) { return engine().getParameter(QBParam(part() * 64 + number)); }
    void setParameter(int number, float value) { panel->safeSetParameter(part() * 64 + number, value); }

    // Opens the sound browser on a row of a sound-bank sample (neither a
    // synthesiser, an instrument nor a user file) other than `besides`;
    // its row in the item list, or -1.
    int browseToBankSample(int64_t besides) {
        panel->enterSelectionMode(kPartWaveMode);
        for (size_t folder = 0; folder < screen().folderTable().cells().size(); ++folder) {
            screen().selectFolder(int(folder));
            const auto& cells = screen().itemTable().cells();
            for (size_t row = 0; row < cells.size(); ++row) {
                const auto tag = int64_t(cells[row]->tag());
                if (tag >= 0x100 && tag < 0x8000 && tag != besides) return int(row);
            }
        }
        return -1;
    }
    // Gives the current part a sound-bank sample, with the browser closed.
    void giveBankSample() {
        const int row = browseToBankSample(-1);
        ASSERT_GE(row, 0);
        screen().selectItem(row);
        panel->enterSelectionMode(0);
        renderOnce();
    }
};

// A new sound starts from neutral sample and oscillator edits: nothing of
// the old loop window, repitch or reverse carries over.
TEST_F(SKMainLayerScreenCommands, APickInTheSoundBrowserWritesTheFiveEditParameters) {
    giveBankSample();
    const auto before = int64_t(parameter(1));
    for (const auto& [number, value] : {std::pair{kEdit1, 0.4f}, {kEdit2, 0.6f}, {kRepitch, 1.0f},
                                        {kLoopMode, 2.0f}, {kReverse, 1.0f}})
        setParameter(number, value);
    setParameter(kEditKnobs, 0);

    const int row = browseToBankSample(before);
    ASSERT_GE(row, 0);
    screen().selectItem(row);
    EXPECT_NE(int64_t(parameter(1)), before);
    for (int number : {kEdit1, kEdit2, kRepitch, kLoopMode, kReverse}) EXPECT_EQ(parameter(number), 0) << number;

    // Osc Controls on, from the menus: the edit knobs frame the whole sample.
    setParameter(kEdit1, 0.4f);
    setParameter(kEdit2, 0.3f);
    screen().changeParameter(part() * 64 + kEditKnobs, 1);
    EXPECT_EQ(parameter(kEdit1), 0);
    EXPECT_EQ(parameter(kEdit2), 1);
}

// The first press of KEYS or ARPEG chooses the mode, the second opens the
// menus on its pattern parameter (with the value list of a named value),
// the third closes the menus.
TEST_F(SKMainLayerScreenCommands, SecondPressesOfKeysAndArpegOpenTheirMenus) {
    struct Case {
        const char* button;
        int parameter;
        bool valueList;
    };
    for (const Case& c : {Case{"KEYS", 1034, true}, Case{"ARPEG", 1040, false}, Case{"CHORDS", 1037, true}}) {
        SCOPED_TRACE(c.button);
        // MFX first, so that neither the keyboard nor the arpeggiator is on.
        touch(*buttonWithText("MFX"));
        touch(*buttonWithText("TRIGGER"));
        panel->enterSelectionMode(0);
        const auto button = buttonWithText(c.button);
        ASSERT_TRUE(button);
        touch(*button);
        EXPECT_EQ(panel->selectionMode(), 0);
        touch(*button);
        EXPECT_EQ(panel->selectionMode(), kMenuMode);
        const auto item = screen().itemTable().selectedCell();
        ASSERT_TRUE(item);
        EXPECT_EQ(int64_t(item->tag()), c.parameter);
        EXPECT_EQ(screen().valueTable() != nullptr, c.valueList);
        if (c.valueList) {
            EXPECT_EQ(screen().valueTableParameter(), c.parameter);
        }
        touch(*button);
        EXPECT_EQ(panel->selectionMode(), 0);
        EXPECT_EQ(screen().valueTable(), nullptr);
    }
}

// The sample view covers the lists: opening it from a menu or from the song
// editor leaves the main display, so the knob edits nothing hidden.
TEST_F(SKMainLayerScreenCommands, TheSampleViewOpenedFromAMenuOrTheSongEditorLeavesThem) {
    giveBankSample();
    const auto edit1 = knobWithParameter(kEdit1);
    ASSERT_TRUE(edit1);
    for (const bool songMode : {false, true}) {
        SCOPED_TRACE(songMode ? "song editor" : "menus");
        engine().globals.SSongMode = songMode ? 1 : 0;
        if (songMode) {
            touch(*buttonWithText("EDIT"));
            ASSERT_TRUE(panel->songEditor());
        } else {
            panel->enterSelectionMode(kMenuMode);
        }
        touch(*edit1, {0, 20});
        EXPECT_TRUE(panel->sampleEditor());
        EXPECT_EQ(panel->selectionMode(), 0);
        EXPECT_FALSE(panel->songEditor());
        screen().hideSampleEditor();
    }
}

// Init on the host slot's row empties the host's pattern and says so; a
// playing transport stops first.
TEST_F(SKMainLayerScreenCommands, InitOfTheHostSlotStopsThePlayAndSaysPatternInitOk) {
    panel->transportButton(1);
    renderOnce();
    ASSERT_EQ(engine().playMode & 1, 1);
    screen().initPattern(-1000);
    renderOnce();
    EXPECT_EQ(engine().playMode, 0);
    EXPECT_EQ(screen().msgLabel().text(), "Pattern Init OK");
    EXPECT_FALSE(screen().msgNode().isHidden());
}

// Steps without a condition and at 75% disagree: the condition label shows
// the mixed mark like any other field.
TEST_F(SKMainLayerScreenCommands, MixedConditionsShowTheMixedMark) {
    one_part_param& record = engine().partRecord(part());
    for (int s : {0, 1}) {
        record.notes[s] = one_note{};
        record.notes[s].on = true;
        record.notes[s].midinote[0] = 60;
        record.notes[s].vel = 100;
        record.notes[s].len = 1;
    }
    record.notes[1].cond = 25;
    engine().curPage = 0;
    touch(*buttonWithText("EDIT"));
    ASSERT_TRUE(panel->stepEditor());
    EXPECT_EQ(buttonWithText("EDIT")->value(), 1);
    screen().setStepCursor(0);
    EXPECT_EQ(screen().editLabel(8).text(), "---");
    panel->setEditStepMulti(1);
    screen().setStepCursor(0);
    EXPECT_EQ(screen().editLabel(8).text(), "\uFF0A");

    // Closing the editor puts its lights out.
    touch(*buttonWithText("EDIT"));
    EXPECT_FALSE(panel->stepEditor());
    EXPECT_EQ(buttonWithText("EDIT")->value(), 0);
    EXPECT_EQ(buttonWithText("EDIT")->blinkMode(), SKButton::kBlinkNone);
}

// A MIDI encoder learned to the data knob stops at a list's ends instead of
// wrapping, and does nothing while no list or editor shows.
TEST_F(SKMainLayerScreenCommands, ALearnedEncoderStopsAtListEndsAndIdlesOnTheMainDisplay) {
    constexpr int32_t kDataKnobCode = 0x8013, kOffsetKind = 1;
    const int32_t queued = engine().goToPattern;
    panel->specialMidiControl(kDataKnobCode, 64 + 1, kOffsetKind);
    EXPECT_EQ(engine().goToPattern, queued) << "the main display takes no encoder turn";
    EXPECT_FALSE(screen().limitMenus);

    constexpr int kFilterMode = 3;
    panel->enterSelectionMode(kFilterMode);
    SKTable& list = screen().singleTable();
    const int last = int(list.cells().size()) - 1;
    ASSERT_GT(last, 0);
    screen().selectItem(last);
    panel->specialMidiControl(kDataKnobCode, 64 + 1, kOffsetKind);
    EXPECT_EQ(list.selectedIndex(), last);
    panel->specialMidiControl(kDataKnobCode, 64 - 1, kOffsetKind);
    EXPECT_EQ(list.selectedIndex(), last - 1) << "the encoder does turn the knob";
    screen().selectItem(last);
    screen().dataKnobValueChanged(1);  // the panel's own knob wraps
    EXPECT_EQ(list.selectedIndex(), 0);
}

// "Next pattern" leads from a factory pattern into the user bank: from A05
// (code 4100) to the code after it, modulo 256: user pattern 5.
TEST_F(SKMainLayerScreenCommands, NextPatternFromAFactoryPatternOpensAUserPattern) {
    engine().patternNumber = 4096 + 4;
    engine().goToPattern = 4096 + 4;
    panel->openPattern(-101);
    EXPECT_EQ(engine().goToPattern, 5);
    renderOnce();
    EXPECT_EQ(engine().patternNumber, 5);
}

}  // namespace
}  // namespace tonvaro::test
