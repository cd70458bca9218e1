/*
 * Drives the screen with synthetic touches and direct calls, then checks what the screen, the
 * panel and the engine hold afterwards. A point in the screen's space goes through `at`, which
 * turns it into a scene touch, and `tap` sends the begin and end of one finger. Points are
 * measured from the middle of the glass with y upwards, so half the width is the right edge and a
 * negative y lies below the centre. Changes that play over time need `settle` before they can be
 * read, and queued engine parameters need `dequeueMessages`.
 */
#include <gtest/gtest.h>

#include "engine/core/QBDSP.h"
#include "engine/store/SongList.h"
#include "panel/SelectionRows.h"
#include "platform/files/Resources.h"
#include "platform/sg/Touch.h"
#include "platform/ui/TAVAlert.h"
#include "plugin/ui/DeviceScale.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/ScreenPanel.h"
#include "plugin/ui/TAVCache.h"
#include "platform/ui/AlertController.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVSprite.h"
#include "plugin/ui/TAVTouch.h"
#include "platform/files/ScratchDataRoot.h"
#include "tests/plugin/ui/ScreenFixtureTest.h"
#include "tools/panelshot/ScreenFixture.h"

namespace tonvaro {
namespace {

// Touches and the song editor on the screen of a fixture state.
class ScreenTouchTest : public test::ScreenFixtureTest {
protected:
    // The song list is emptied first, so the songs that one test assigns are not there when the
    // next one starts.
    void TearDown() override {
        Songs().assign({});
        ScreenFixtureTest::TearDown();
    }

    // A touch event at a point of the screen's space.
    TAVTouch at(sg::Point inScreen, uint64_t finger = 1, sg::TouchPhase phase = sg::TouchPhase::Began) {
        // A touch carries scene coordinates, so the parent chain is climbed to the topmost node
        // and the point is converted into that node's space.
        const sg::Node* top = &screen();
        while (top->parent()) top = top->parent();
        const sg::Point inScene = screen().convertPointTo(inScreen, *top);
        return TAVTouch(sg::Touch(finger, phase, inScene, inScene, 0));
    }
    void tap(sg::Point p) {
        // A failed assertion here returns from `tap` alone: the end of the touch is not sent, but
        // the calling test carries on.
        ASSERT_TRUE(screen().touchBegan(at(p)));
        screen().touchEnded(at(p, 1, sg::TouchPhase::Ended));
    }
    // A point of a node, in the screen's space.
    sg::Point centreOf(const sg::Node& node) {
        // The accumulated frame is given in the parent's space, so the conversion starts from the
        // parent. The node must therefore have one.
        const sg::Rect frame = node.accumulatedFrame();
        return screen().convertPoint({frame.midX(), frame.midY()}, *node.parent());
    }
};

TEST_F(ScreenTouchTest, OneFingerAtATimeAndEveryTapIsTaken) {
    EXPECT_TRUE(screen().touchBegan(at({0, 0}, 1)));
    // While finger 1 is followed, a second finger is refused. Its end must not release the first
    // one either, which is why `touchFollowed` is still true after it.
    EXPECT_FALSE(screen().touchBegan(at({10, 10}, 2)));
    EXPECT_FALSE(screen().touchMoved(at({12, 10}, 2, sg::TouchPhase::Moved)));
    screen().touchEnded(at({12, 10}, 2, sg::TouchPhase::Ended));
    EXPECT_TRUE(screen().touchFollowed());
    screen().touchEnded(at({0, 0}, 1, sg::TouchPhase::Ended));
    EXPECT_FALSE(screen().touchFollowed());
    EXPECT_FALSE(screen().touchBegan(at({500, 0}, 3)));  // outside the glass
}

TEST_F(ScreenTouchTest, PatternLabelOpensTheSelectorUnlessLocked) {
    const sg::Point label = centreOf(screen().patternlabel());
    // With the lock set the tap only brings up the message and the selection stays on the main
    // display; the same tap works once the lock is cleared.
    engine().globals.SPatLock = 1;
    tap(label);
    EXPECT_EQ(screen().msgLabel().text(), "Pattern Lock!");
    EXPECT_EQ(panel().selection, kMainDisplay);
    engine().globals.SPatLock = 0;
    tap(label);
    EXPECT_EQ(panel().selection, kPatternMode);
}

TEST_F(ScreenTouchTest, StepGridTapsLandOnTheShownPage) {
    enter("stepeditor");
    engine().patternParams.stepsPerBar = 16;
    const float w = screen().width();
    struct Case { int editStep; float x; int want; };
    // Step 37 with 16 steps per bar is on the page of steps 32 to 47, so the left edge gives 32
    // and a point just inside the right edge gives 47.
    for (const Case& c : {Case{37, 0, 32}, Case{37, w - 0.01f, 47}, Case{3, w / 2, 7}}) {
        panel().setEditStepMulti(0);
        panel().setEditStep(c.editStep);
        const sg::Point inEditor{c.x, 5};
        tap(screen().convertPoint(inEditor, screen().editor()));
        EXPECT_EQ(panel().editStep(), c.want) << c.editStep << " at " << c.x;
        EXPECT_EQ(panel().editStepMulti(), 0);
    }
}

TEST_F(ScreenTouchTest, SampleModeButtonCyclesThroughItsThreeValues) {
    enter("sample");
    // Each part owns 64 consecutive parameter addresses, so part index 2 would give 2 * 64 + 37 =
    // 165.
    const int address = int(engine().curPart) * 64 + 37;
    engine().safeSetParameter(QBParam(address), 0);
    engine().dequeueMessages();
    // Made visible by hand, so that the test does not depend on the loaded sample for the button
    // to be there.
    screen().smpButton(2).setVisible(true);
    const sg::Point button = centreOf(screen().smpButton(2));
    for (float want : {1.0f, 2.0f, 0.0f}) {
        tap(button);
        engine().dequeueMessages();
        EXPECT_EQ(engine().getParameter(QBParam(address)), want);
    }
}

TEST_F(ScreenTouchTest, PresetSwitchSlidesBetweenWavesAndPresets) {
    panel().enterSelectionMode(kPartWaveMode);
    // The slide into the list has to finish before the tap, or the buttons would not yet be at
    // their resting places.
    fixture->settle();
    // "PRESET >" sits under the top bar at the glass's right edge.
    const sg::Point preset{screen().width() / 2 - 18, screen().height() / 2 - 26};
    tap(preset);
    EXPECT_EQ(panel().selection, kPartWaveMode);  // the slide runs first
    fixture->settle();
    EXPECT_EQ(panel().selection, kPartPresetMode);
    // "< WAVE" now sits at the glass's left edge.
    tap({-screen().width() / 2 + 15, screen().height() / 2 - 26});
    // No `settle` comes before this check: on the way back the mode changes within the tap itself,
    // unlike on the way to the presets.
    EXPECT_EQ(panel().selection, kPartWaveMode);
}

TEST_F(ScreenTouchTest, LockIconOffersToUnlockAndTheSoundIconMutes) {
    screen().changeParameter(2052, 1);
    ASSERT_TRUE(screen().lockicon().visible());
    tap(centreOf(screen().lockicon()));
    ASSERT_EQ(panel().alerts.size(), 1u);
    auto& alert = *panel().alerts[0]->alert();
    EXPECT_EQ(alert.title(), "Turn Off the Lock?");
    // Cleared so that the last recorded set can only come from the alert's action.
    panel().parameterSets.clear();
    alert.pressAction(0);
    EXPECT_EQ(panel().parameterSets.back(), std::make_pair(2052, 0.0f));
    EXPECT_FALSE(screen().lockicon().visible());

    const int part = engine().curPart;
    const bool muted = engine().partRecord(part).muted != 0;
    tap(centreOf(screen().partMuteIcon()));
    EXPECT_EQ(engine().partRecord(part).muted != 0, !muted);
    // The mute is kept both in the part record and as parameter 27 of the part's 64, and the two
    // must agree. The message counts parts from 1, the engine from 0.
    EXPECT_EQ(engine().getParameter(QBParam(part * 64 + 27)), muted ? 0.0f : 1.0f);
    EXPECT_EQ(screen().msgLabel().text(), "Part " + std::to_string(part + 1) + (muted ? " Unmuted" : " Muted"));
}

TEST_F(ScreenTouchTest, DraggingDownZoomsTheSampleViewWithinItsColumns) {
    enter("sample");
    // 20,000 frames make 1,000 blocks of 20 frames, 999 spans between them:
    // room for 999 / 128 = 7.8 times zoom. Each point dragged down zooms 0.04 times further, from
    // the zoom the touch began at, and the view never shows fewer than 128
    // columns nor zooms out beyond the whole sample.
    const std::vector<int16_t> frames(20000, 1000);
    screen().drawWaveform(frames);
    ASSERT_EQ(screen().scanLen(), 999);
    struct Drag {
        double down;
        float zoom;
    };
    // From a zoom of 1, 50 points down give 1 + 50 * 0.04 = 3 and 100 give 5. 500 would give 21
    // and is held at 999 / 128; 500 upwards would give -19 and is held at 1.
    for (const Drag d : {Drag{50, 3.0f}, Drag{100, 5.0f}, Drag{500, 999.0f / 128}, Drag{-500, 1.0f}}) {
        screen().setSampleZoom(1);
        ASSERT_TRUE(screen().touchBegan(at({0, 0})));
        screen().touchMoved(at({0, -d.down}, 1, sg::TouchPhase::Moved));
        EXPECT_NEAR(screen().sampleZoom(), d.zoom, 1e-4) << d.down << " points down";
        screen().touchEnded(at({0, -d.down}, 1, sg::TouchPhase::Ended));
    }
    // The next drag starts from the zoom the last one left.
    screen().setSampleZoom(3);
    ASSERT_TRUE(screen().touchBegan(at({0, 0})));
    // A positive y is upwards, so 25 points take 25 * 0.04 = 1 off the zoom of 3.
    screen().touchMoved(at({0, 25}, 1, sg::TouchPhase::Moved));
    EXPECT_NEAR(screen().sampleZoom(), 2.0f, 1e-4);
    screen().touchEnded(at({0, 25}, 1, sg::TouchPhase::Ended));
}

// Builds one entry of a song's list. An absent start or end leaves its key out instead of storing
// 0, because the editor has its own default for a missing key.
plist::Dictionary entry(int pattern, std::optional<int> start, std::optional<int> end, int mutes) {
    plist::Dictionary e{{"#", pattern}, {"M", mutes}};
    if (start) e["S"] = *start;
    if (end) e["E"] = *end;
    return e;
}

TEST_F(ScreenTouchTest, SongEditorStripButtonsAndMutes) {
    plist::Array list{entry(3, std::nullopt, std::nullopt, 0), entry(4, 2, 4, 0), entry(12, std::nullopt, 2, 0)};
    Songs().assign({plist::Dictionary{{"NAME", "Tune"}, {"LIST", list}}});
    engine().currentSong = 0;
    engine().currentSongPattern = 0;

    screen().showSongEditor(true);  // outside song mode: nothing
    EXPECT_FALSE(panel().songEditor());
    engine().globals.SSongMode = 1;
    screen().showSongEditor(true);
    ASSERT_TRUE(panel().songEditor());
    EXPECT_EQ(panel().selection, kPatternMode);
    screen().updateSongEditLayer();
    EXPECT_NE(screen().SEPatternLabel().text().find("1. U03:"), std::string::npos);
    EXPECT_EQ(screen().SEButtonValue(2), "1");  // no "S": START 1
    EXPECT_EQ(screen().SEButtonValue(1), "0");  // no "E": END 0

    screen().selectItem(2);
    EXPECT_NE(screen().SEPatternLabel().text().find("3. U12: "), std::string::npos)
        << screen().SEPatternLabel().text();

    // The current button is counted from 1, with 0 for none, while `SEButtonValue` counts from 0:
    // current button 2 is the END shown by value 1.
    screen().setSEButtonCurrent(2);
    EXPECT_EQ(screen().toptitle().text(), "Song Edit: ending bar");
    screen().dataKnobValueChanged(1);  // whole repeats of a one-bar pattern
    EXPECT_EQ(Songs().position(0, 2)->at("E").integer(), 3);

    // Parts 0, 3 and 15 are muted, and the mask has one bit per part: 1 + 8 + 0x8000 = 0x8009.
    for (int p = 0; p < 16; ++p) engine().safeSetParameter(QBParam(p * 64 + 27), p == 0 || p == 3 || p == 15);
    engine().dequeueMessages();
    engine().currentSongPattern = 1;
    screen().changeSongMutes();
    EXPECT_EQ(Songs().position(0, 1)->at("M").integer(), 0x8009);
    EXPECT_TRUE(Songs().song(0)->count("CHG"));
    engine().currentSongPattern = 7;  // no such entry: nothing is written
    screen().changeSongMutes();
    EXPECT_EQ(Songs().positionCount(0), 3);

    // From here each press of exit undoes one layer: first the chooser, then the selected button,
    // and only then the editor itself.
    screen().showAddPatternTable(5);
    EXPECT_EQ(screen().toptitle().text(), "Replace pattern...");
    EXPECT_EQ(screen().valueTableParameter(), -10);
    screen().exitButton();  // closes the chooser
    screen().setSEButtonCurrent(1);
    screen().exitButton();  // only deselects
    EXPECT_EQ(screen().SEButtonCurrent(), 0);
    EXPECT_TRUE(panel().songEditor());
    screen().exitButton();
    EXPECT_FALSE(panel().songEditor());
}

}  // namespace
}  // namespace tonvaro
