/*
 * Drives a screen and its engine by hand, one frame or audio block at a time, and checks what the
 * display then shows. A test sets up state through changeParameter() or by writing engine fields
 * directly, steps it with update(), drawMixerAnimation() or renderBlock(), and reads back nodes,
 * engine parameters or pixels of a rendered picture. The step matters: the meter hold and the
 * blinking are counted in frames, and the rhythm and length parameters are read back only after a
 * rendered block.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/QBDSP.h"
#include "engine/store/UndoMan.h"
#include "platform/sg/ColorRect.h"
#include "tests/app/ui/screen/ScreenFixture.h"
#include "tests/support/PictureProbe.h"

// The main display's indicators and the side effects of parameter changes
// made from the screen.
namespace tonvaro {
namespace {

// Parameter numbers for changeParameter(). Part parameters are numbered part * 64 + offset, so
// sixteen parts take 0 to 1023 and these lie above them.
constexpr int kAnimation = 2049, kPatternLock = 2052, kRhythmBase = 1036, kPatternLength = 1033;

// The node must be one for which rectOf() gives a rectangle, since its result is dereferenced at
// once.
sg::Color colorOf(sg::Node& node) { return app::rectOf(node)->color(); }

TEST_F(QBScreenTest, AnOverloadHoldsTheCpuMeterFullAndRedForSevenFrames) {
    double load = 1.3;
    // The lambda reads the local by reference, so assigning load later changes what the next
    // update() measures.
    screen->cpuLoadSource = [&] { return load; };
    screen->update();
    // The load falls right after frame 1, so a meter that stays full from here on shows the hold
    // and not the measurement.
    load = 0.5;
    const sg::Color red = app::rgbColor(255, 0, 0);
    for (int frame = 2; frame <= 7; ++frame) screen->update();
    EXPECT_EQ(screen->cpuMeter().xScale(), 1);
    EXPECT_EQ(colorOf(screen->cpuMeter()), red);
    screen->update();  // the 8th: full, back in the screen's ink
    EXPECT_EQ(screen->cpuMeter().xScale(), 1);
    EXPECT_NE(colorOf(screen->cpuMeter()), red);
    screen->update();  // the 9th: the measured load
    EXPECT_DOUBLE_EQ(screen->cpuMeter().xScale(), 0.5);
}

TEST_F(QBScreenTest, AClipKeepsItsMixerMarkFortyFramesAndOnlyAClipShowsIt) {
    screen->changeParameter(kAnimation, 2);
    EXPECT_FALSE(screen->chanbarLayer().isHidden());
    engine().partPeakValid = 0;
    engine().partPeaks[0][3] = 0.99f;
    screen->drawMixerAnimation();
    EXPECT_TRUE(screen->chanbarPeak(3).isHidden());
    // Only the mark separates 0.99 from a clip; the level bar is already nearly full.
    EXPECT_GT(screen->chanbarLevel(3).yScale(), 0.9);
    engine().partPeaks[0][3] = 1.2f;
    screen->drawMixerAnimation();
    EXPECT_FALSE(screen->chanbarPeak(3).isHidden());
    engine().partPeaks[0][3] = 0;
    // The draw that saw 1.2 counts as the first and these are draws 2 to 39, with the mark still
    // standing. The 40th draw, after the loop, takes it away.
    for (int i = 0; i < 38; ++i) screen->drawMixerAnimation();
    EXPECT_FALSE(screen->chanbarPeak(3).isHidden());
    screen->drawMixerAnimation();
    EXPECT_TRUE(screen->chanbarPeak(3).isHidden());
    // Over a list the bars make way.
    screen->enterSelectionMode(kMenuMode);
    // The layer is checked after a draw because drawMixerAnimation() is given the chance to hide
    // it once the list is open.
    screen->drawMixerAnimation();
    EXPECT_TRUE(screen->chanbarLayer().isHidden());
}

// On a tablet with Channels Order on the mixer lists parts 9-16 first, and
// the screen's bars follow it.
TEST_F(QBScreenTest, TheMixerBarsFollowTheChannelsOrderOnATablet) {
    screen->changeParameter(kAnimation, 2);
    engine().partPeakValid = 0;
    // Bar height follows the peak to the power 0.4, so 0.9 gives about 0.96 and clears the 0.9
    // threshold used below.
    engine().partPeaks[0][11] = 0.9f;
    struct Case {
        bool tablet;
        int32_t order;
        int bar;
    };
    // Index 11 is part 12. With parts 9-16 first it moves to bar 11 - 8 = 3, but only when both
    // the tablet flag and the order are set; either one alone leaves it at bar 11.
    for (const Case c : {Case{false, 1, 11}, Case{true, 0, 11}, Case{true, 1, 3}}) {
        screen->setTablet(c.tablet);
        engine().globals.SMixerOrder = c.order;
        screen->drawMixerAnimation();
        // Checking the other fifteen bars too proves that the level moved: in the last case bar
        // 11, full a moment ago, must have dropped after a single draw.
        for (int bar = 0; bar < 16; ++bar)
            EXPECT_EQ(screen->chanbarLevel(bar).yScale() > 0.9, bar == c.bar) << c.tablet << c.order << " bar " << bar;
    }
}

TEST_F(QBScreenTest, TheAnimationSettingChoosesBetweenOscillogramAndMixerBars) {
    struct Case {
        int animation;
        bool oscillogram, bars;
    };
    for (const Case& c : {Case{0, true, false}, Case{1, true, false}, Case{2, false, true}, Case{3, true, true}}) {
        screen->changeParameter(kAnimation, float(c.animation));
        EXPECT_EQ(engine().globals.SAnimation, c.animation);
        screen->update();
        EXPECT_EQ(!screen->oscNode().isEmpty(), c.oscillogram) << c.animation;
        EXPECT_EQ(!screen->chanbarLayer().isHidden(), c.bars) << c.animation;
    }
    // Over a list nothing is drawn.
    screen->enterSelectionMode(kFilterMode);
    // The loop left the animation at 3, which draws the oscillogram, so an empty node here is the
    // list's doing.
    screen->update();
    EXPECT_TRUE(screen->oscNode().isEmpty());
}

TEST_F(QBScreenTest, ThePatternLockShowsItsIcon) {
    // Locking comes first so that the second pass has a visible icon to hide.
    for (const int lock : {1, 0}) {
        screen->changeParameter(kPatternLock, float(lock));
        EXPECT_EQ(screen->lockIcon().isHidden(), lock == 0);
    }
}

TEST_F(QBScreenTest, TheRhythmBaseSetsEveryPartsStepsForTripletsOrNot) {
    // The bases alternate between 12 and 16 steps, so each pass has to change the value the
    // previous one left.
    for (const auto& [base, steps] : {std::pair{2, 12}, {0, 16}, {3, 12}, {1, 16}}) {
        screen->changeParameter(kRhythmBase, float(base));
        renderBlock();
        // Offset 28 holds a part's step count: parts 0, 7 and 15 give parameters 28, 476 and 988.
        for (int part : {0, 7, 15}) EXPECT_EQ(engine().getParameter(QBParam(part * 64 + 28)), steps) << base;
    }
}

TEST_F(QBScreenTest, GrowingThePatternRepeatsItsBarsAndIsOneUndoStep) {
    screen->changeParameter(kPatternLength, 1);
    renderBlock();
    // The note has to be there before the pattern grows, as growing copies the first bar's sixteen
    // steps: step 2 reappears at 16 + 2 = 18.
    engine().partRecord(0).notes[2].on = 1;
    screen->changeParameter(kPatternLength, 2);
    renderBlock();
    EXPECT_EQ(engine().getParameter(QBParam(kPatternLength)), 2);
    EXPECT_TRUE(engine().partRecord(0).notes[16 + 2].on);
    // A single undo() must take back both the new length and the copied note.
    ASSERT_TRUE(engine().undoMan->undo());
    renderBlock();
    EXPECT_FALSE(engine().partRecord(0).notes[16 + 2].on);
    EXPECT_EQ(engine().getParameter(QBParam(kPatternLength)), 1);
}

TEST_F(QBScreenTest, APartLabelCutInsideACharacterShowsOnlyWholeCharacters) {
    one_part_param& part = engine().partRecord(0);
    const char cut[10] = {'K', 'i', 'c', 'k', ' ', '\xC3', '\xA9', 'x', '\xE2', '\x82'};  // "Kick éx" + 2 of 3 bytes
    // The ten bytes have no terminating zero, so they are copied by size and not as a string. The
    // complete two-byte character stays in the shown text; the unfinished one at the end is
    // dropped.
    std::memcpy(part.label, cut, sizeof cut);
    EXPECT_EQ(screen->shortLabelForPart(0), "Kick éx");
    screen->showPartNumber();
    EXPECT_EQ(screen->partlabel().text(), "Part  01  :  Kick éx");
}

TEST_F(QBScreenTest, ValuesWithoutANameShowTheirNumber) {
    // A groove whose name is empty, and one past the named grooves.
    const std::vector<std::string> kept = QBDSP::grooves_n;
    QBDSP::grooves_n = {"Straight", ""};
    // The list holds indexes 0 and 1, so 1 finds an empty name and 2 finds no entry. Both must
    // fall back to the number, in the menu row and in the opened value table.
    for (const int groove : {1, 2}) {
        engine().safeSetParameter(QBParam(40), float(groove));
        renderBlock();
        selectMenuItem("Part", "Groove:");
        EXPECT_EQ(selectedItemText(), "Groove: " + std::to_string(groove));
        screen->enterButton();
        ASSERT_TRUE(screen->valueTable());
        EXPECT_EQ(screen->valueTable()->selectedCell()->string(), std::to_string(groove));
        screen->exitButton();
    }
    // The names belong to QBDSP and outlive this test, so the full list goes back for whatever
    // runs next.
    QBDSP::grooves_n = kept;
}

TEST_F(QBScreenTest, ASyncSourceShowsItsWordAndZeroHidesIt) {
    screen->showSyncIcon(1);
    EXPECT_FALSE(screen->syncIcon().isHidden());
    EXPECT_EQ(screen->syncIcon().text(), "LINK");
    screen->showSyncIcon(0);
    EXPECT_TRUE(screen->syncIcon().isHidden());
    // A number without a word must not bring the icon back after 0 has hidden it.
    screen->showSyncIcon(9);
    EXPECT_TRUE(screen->syncIcon().isHidden());
}

TEST_F(QBScreenTest, PictureOfTheMainDisplayWithMixerBarsAndOscillogram) {
    screen->changeParameter(kAnimation, 3);
    engine().partPeakValid = 0;
    for (int p = 0; p < 16; ++p) {
        // Peaks rise evenly from 0 for the first part to 1 for the last, giving each column a
        // different height to probe.
        engine().partPeaks[0][p] = float(p) / 15.0f;
        engine().partRmsSums[p] = 16384.0 * 0.1 * p / 15.0;
    }
    for (uint32_t i = 0; i < 4096; ++i) engine().outBuffer[i] = 0.6f * std::sin(float(i) * 0.05f);
    engine().goToPattern = int32_t(engine().patternNumber);  // no pattern change pending: no blink
    screen->setPatternLabel("U07  Night Drive");
    screen->showPartNumber();
    screen->showMFX();
    screen->changeParameter(kPatternLock, 1);
    screen->showSyncIcon(3);
    // Bars and oscillogram are not drawn over a list, so the main display has to be in front
    // before the picture is taken.
    screen->enterSelectionMode(kMainDisplay);
    picture("screen-main-animated.png");

    // Column p of the 16 meters, 0.9 of a sixteenth of the glass wide, holds
    // part p's level bar: from the base line 12 points below the middle up to
    // 54 points times the peak to the power 0.4, drawn at opacity 0.3 in the
    // part's colour. Probed at columns whose bar top stands clear of the
    // average bar and of the oscillogram's swing: lit just below the top,
    // dark just above.
    const double w = 208;
    for (int p : {3, 6, 9, 12}) {
        // A column is 208 / 16 = 13 points wide and its meter 11.7, so 0.45 of a column is the
        // meter's middle. For p = 3 that is x = -59.15, and the bar top lies at -12 + 54 *
        // 0.2^0.4, about 16.4.
        const double x = -w / 2 + w * (p + 0.45) / 16;
        const double top = -12 + 54 * std::pow(p / 15.0, 0.4);
        const sg::Pixel below = test::pixelAt(*shot, screen->convertToScene({x, top - 1.5}));
        const sg::Pixel above = test::pixelAt(*shot, screen->convertToScene({x, top + 1.5}));
        EXPECT_GT(test::brightness(below), test::brightness(above) + 25) << "part " << p << ": " << below << " under "
                                                                         << above;
    }
    // Part 1's column is empty: its peak is 0.
    const sg::Pixel empty = test::pixelAt(*shot, screen->convertToScene({-w / 2 + w * 0.45 / 16, 20}));
    // The probe sits 32 points above the base line, a height a bar reaches only with a peak above
    // about 0.27.
    EXPECT_LT(test::brightness(empty), 40) << empty;
}

}  // namespace
}  // namespace tonvaro

namespace tonvaro {
namespace {

TEST_F(QBScreenTest, AFontStyleRestylesEveryLineAndAnUnknownStyleKeepsTheFont) {
    screen->setFontStyle(2);
    // Font and size are copied from the pattern line, not spelled out, so the test compares lines
    // with each other and later with the state before the unknown style.
    const std::string font = screen->patternlabel().fontName();
    const double size = screen->patternlabel().fontSize();
    EXPECT_EQ(screen->fontStyle(), 2);
    EXPECT_EQ(screen->toptitle().fontName(), font);
    EXPECT_EQ(screen->toptitle().fontSize(), size - 6);  // the title is the base size - 1, the pattern + 5
    // Each font sits the title and the part line by its own anchors.
    EXPECT_DOUBLE_EQ(screen->toptitle().anchorPoint().y, 1.1);
    EXPECT_DOUBLE_EQ(screen->partlabel().anchorPoint().y, -0.25);
    screen->setFontStyle(7);
    // The unknown number is still reported as the current style, though font, size and anchors
    // stay those of style 2.
    EXPECT_EQ(screen->fontStyle(), 7);
    EXPECT_EQ(screen->patternlabel().fontName(), font);
    EXPECT_EQ(screen->patternlabel().fontSize(), size);
    EXPECT_DOUBLE_EQ(screen->partlabel().anchorPoint().y, -0.25);
    screen->setFontStyle(0);
    EXPECT_DOUBLE_EQ(screen->toptitle().anchorPoint().y, 1);
    EXPECT_DOUBLE_EQ(screen->partlabel().anchorPoint().y, 0);
}

TEST_F(QBScreenTest, TheScreenHueRecoloursTheInkOfLinesListsAndMeters) {
    engine().globals.SSkinScreenHue = 120;
    engine().globals.SSkinScreenSat = 100;
    // The two globals are written directly, so this call is what carries them to the nodes. Hue
    // 120 at full saturation is pure green.
    screen->changeHue();
    const sg::Color green = app::rgbColor(0, 255, 0);
    EXPECT_EQ(screen->patternlabel().color(), green);
    EXPECT_EQ(screen->itemTable().textColor, green);
    EXPECT_EQ(colorOf(screen->polyMeter()), green);
    EXPECT_EQ(colorOf(screen->patternProgressLine()), green);
    screen->enterSelectionMode(kMenuMode);
    picture("screen-menus-green.png");
}

}  // namespace
}  // namespace tonvaro

namespace tonvaro {
namespace {

TEST_F(QBScreenTest, HostSettingsAreStoredQueuedAndHandedToThePanel) {
    std::vector<std::pair<std::string, int>> calls;
    screen->panelEffectHandler = [&](PanelEffect effect, int value, const std::string&) {
        calls.emplace_back(panelEffectName(effect), value);
    };
    screen->changeParameter(2058, 1);
    EXPECT_EQ(engine().globals.SVirtualMidiIn, 1);
    screen->changeParameter(2053, 512);
    using Calls = std::vector<std::pair<std::string, int>>;
    // Comparing the whole list fixes the order and the number of calls as well as the values
    // handed over.
    EXPECT_EQ(calls, (Calls{{"virtualMidiIn", 1}, {"setBufferSize", 512}}));
    // A new user bank split closes an open pattern browser.
    screen->enterSelectionMode(kPatternMode);
    screen->changeParameter(2072, 2);
    EXPECT_EQ(engine().globals.SUserBankSplit, 2);
    EXPECT_EQ(screen->selectionMode(), kMainDisplay);
}

}  // namespace
}  // namespace tonvaro

namespace tonvaro {
namespace {

TEST_F(QBScreenTest, APendingPatternBlinksItsLineAndARowLeftMidBlinkShowsAgain) {
    engine().patternNumber = 2;
    engine().goToPattern = 2;
    screen->setPatternLabel("U02  Now");
    for (int i = 0; i < 40; ++i) {
        screen->update();
        ASSERT_FALSE(screen->patternlabel().isHidden()) << i;
    }
    // A target that differs from the current pattern is what makes a change pending.
    engine().goToPattern = 3;
    screen->enterSelectionMode(kPatternMode);
    int hiddenFrames = 0;
    for (int i = 0; i < 32; ++i) {
        screen->update();
        // isHidden() adds 1 for a hidden frame and 0 for a shown one.
        hiddenFrames += screen->patternlabel().isHidden();
    }
    EXPECT_EQ(hiddenFrames, 16);
    while (!screen->patternlabel().isHidden()) screen->update();
    // The selected row blinks together with the pattern line, so it is hidden now as well.
    ASSERT_TRUE(screen->itemTable().selectedCell()->label().isHidden());
    const int blinking = screen->itemTable().selectedIndex();
    // No update() follows, so moving the selection must itself show the row left behind.
    screen->selectItem(blinking + 1);
    EXPECT_FALSE(screen->itemTable().cellAtIndex(blinking)->label().isHidden());
}

}  // namespace
}  // namespace tonvaro
