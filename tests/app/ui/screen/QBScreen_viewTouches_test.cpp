#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/QBDSP.h"
#include "engine/store/SampleCache.h"
#include "engine/store/SongList.h"
#include "tests/app/ui/screen/ScreenFixture.h"

// The views over the main display under a finger and per frame: the sample
// view's buttons, range and zoom, the step editor's steps, labels, cursor and
// blink, and the song editor's buttons.
namespace tonvaro {
namespace {

constexpr int kRepitch = 36, kLoop = 37, kEditKnobs = 38, kReverse = 39;

class ViewTouchesTest : public QBScreenTest {
protected:
    ViewTouchesTest() {
        screen->setPanelHooks(&panel);
        savedType = part().partType;
        savedSample = part().sample;
        settleInScene();
    }
    ~ViewTouchesTest() override {
        screen->setPanelHooks(nullptr);
        setType(savedType);
        part().sample = savedSample;
        engine().globals.SSongMode = 0;
        Songs().assign({});
    }

    one_part_param& part() { return engine().partRecord(engine().curPart); }
    float parameter(int number) { return engine().getParameter(partParamAddress(int(engine().curPart), number)); }

    // A user sample of `length` frames of a decaying tone.
    void giveUserSample(size_t length) {
        frames.resize(length);
        for (size_t i = 0; i < length; ++i)
            frames[i] = int16_t(20000 * std::exp(-double(i) / 30000) * std::sin(double(i) * 0.05));
        sample.data = frames.data();
        sample.length = int32_t(length);
        sample.loaded = 1;
        setType(0xFFFF);
        part().sample = &sample;
    }
    void setType(int32_t type) {
        engine().safeSetParameter(partParamAddress(int(engine().curPart), 1), float(type));
        renderBlock();
        part().partType = type;
    }

    // The middle of a node, in the screen's coordinates.
    sg::Point middleOf(const sg::Node& node) {
        const sg::Rect f = node.frame();
        const sg::Point inParent{f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2};
        return screen->convertPoint(inParent, *node.parent());
    }
    void tapAndRender(sg::Point p) {
        tap(p);
        renderBlock();
    }

    // Where the step editor's grid shows step `inBar` of the bar.
    sg::Point onStep(int inBar) { return {-104 + (inBar + 0.5) * 208 / 16, -30}; }

    RecordingScreenPanel panel;
    std::vector<int16_t> frames;
    one_cached_sample sample;
    int32_t savedType = 0;
    one_cached_sample* savedSample = nullptr;
};

TEST_F(ViewTouchesTest, TheSampleButtonsFollowThePartAndToggleItsOptions) {
    giveUserSample(96000);
    screen->showSampleEditor();
    screen->showPartNumber();
    for (int b = 0; b < 4; ++b) EXPECT_FALSE(screen->sampleButton(b).isHidden()) << b;
    EXPECT_EQ(screen->sampleButtonText(1), "REVERSE");
    EXPECT_FLOAT_EQ(screen->sampleButton(1).alpha(), 0.25f);

    tapAndRender(middleOf(screen->sampleButton(1)));
    EXPECT_EQ(parameter(kReverse), 1);
    EXPECT_EQ(screen->sampleButtonText(1), "\u2713 REVERSE");
    EXPECT_FLOAT_EQ(screen->sampleButton(1).alpha(), 0.9f);
    tapAndRender(middleOf(screen->sampleButton(3)));
    EXPECT_EQ(parameter(kRepitch), 1);

    // LOOP runs off, loop, one-shot and round again.
    for (const auto& [mode, caption] : std::vector<std::pair<int, std::string>>{
             {1, "\u2713 LOOP"}, {2, "ONE-SHOT"}, {0, "LOOP"}}) {
        tapAndRender(middleOf(screen->sampleButton(2)));
        EXPECT_EQ(parameter(kLoop), mode);
        EXPECT_EQ(screen->sampleButtonText(2), caption);
    }
    // DIST turns the edit knobs to the sample's range: the whole sample.
    tapAndRender(middleOf(screen->sampleButton(0)));
    EXPECT_EQ(parameter(kEditKnobs), 1);
    EXPECT_EQ(screen->sampleButtonText(0), "SMPL");
    EXPECT_EQ(parameter(2), 0);
    EXPECT_EQ(parameter(3), 1);
    // Osc Controls from the menus resets the edits the same way.
    engine().safeSetParameter(partParamAddress(int(engine().curPart), 3), 0.3f);
    screen->changeParameter(partParamAddress(int(engine().curPart), kEditKnobs), 1);
    EXPECT_EQ(parameter(3), 1);

    // A wavetable shows none of the buttons, a synth only the first.
    struct Case {
        int32_t type;
        std::vector<bool> shown;
    };
    for (const Case& c : {Case{0xFF00, {false, false, false, false}}, Case{3, {true, false, false, false}}}) {
        setType(c.type);
        screen->showPartNumber();
        for (int b = 0; b < 4; ++b) EXPECT_EQ(!screen->sampleButton(b).isHidden(), c.shown[size_t(b)]) << c.type;
    }
}

TEST_F(ViewTouchesTest, TheSliceEditorShowsItsSliceAndTheSlicePadsOnlySlices) {
    giveUserSample(96000);
    part().slices[2] = {0.5f, 1.0f};
    panel.sliceEditor = true;
    panel.slice = 2;
    screen->showSampleEditor();
    const sg::Node& range = screen->sampleRangeNode();
    ASSERT_FALSE(range.isHidden());
    // From the middle to the right end, clamped there.
    EXPECT_NEAR(range.position().x, 0.4995 * 208, 0.01);
    EXPECT_NEAR(range.position().x + range.contentSize().width, 208, 0.1);
    picture("screen-slice-range.png");

    // The slice pads without the slice editor show no range, even with the
    // edit knobs on the sample's range.
    panel.sliceEditor = false;
    panel.padModeValue = 8;
    engine().safeSetParameter(partParamAddress(int(engine().curPart), kEditKnobs), 1);
    renderBlock();
    screen->updateSampleEditor();
    EXPECT_TRUE(range.isHidden());
    screen->hideSampleEditor();

    // A synth part does not open under the slice pads: the tempo shows.
    part().sample = nullptr;
    setType(3);
    screen->showSampleEditor();
    EXPECT_FALSE(screen->sampleEditorOpen());
    EXPECT_EQ(screen->toptitle().text(), "120.0 BPM");
    engine().safeSetParameter(partParamAddress(int(engine().curPart), kEditKnobs), 0);
    renderBlock();
}

TEST_F(ViewTouchesTest, ADragOnTheSampleViewZoomsWithinItsLimits) {
    struct Case {
        size_t frames;
        double dragY;
        double zoom;
    };
    // Dragging down zooms in; a sample of fewer than 128 pairs never zooms.
    for (const Case& c : {Case{96000, -50, 3}, Case{96000, -400, 10}, Case{96000, 100, 1}, Case{2000, -100, 1}}) {
        giveUserSample(c.frames);
        screen->showSampleEditor();
        ASSERT_TRUE(screen->touchBegan(touchAt({0, 20})));
        screen->touchMoved(touchAt({0, 20 + c.dragY}, 1, sg::TouchPhase::Moved));
        screen->touchEnded(touchAt({0, 20 + c.dragY}, 1, sg::TouchPhase::Ended));
        EXPECT_NEAR(screen->sampleZoom(), c.zoom, 1e-6) << c.frames << " " << c.dragY;
        screen->hideSampleEditor();
    }
}

TEST_F(ViewTouchesTest, TouchesOnTheStepEditorMoveSelectAndPreview) {
    for (int s : {2, 5}) {
        one_note& n = part().notes[s];
        n = one_note{};
        n.midinote[0] = int8_t(60 + s);
        n.on = true;
        n.vel = 100;
        n.len = 1;
    }
    engine().curPage = 0;
    screen->showEditor();
    EXPECT_EQ(panel.defaultNotes, (std::vector<std::optional<int>>{std::nullopt})) << "opening resets the note";

    tap(onStep(5));
    EXPECT_EQ(screen->editStep(), 5);
    EXPECT_EQ(panel.previews, (std::vector<std::pair<int, int>>{{5, 0}}));
    EXPECT_EQ(panel.defaultNotes.back(), 5);
    tap(onStep(3));
    EXPECT_EQ(screen->editStep(), 3);
    EXPECT_EQ(panel.previews.size(), 1u) << "an empty step plays nothing";

    // With SHIFT a drag forwards selects a range; backwards it moves the cursor.
    screen->setShiftHeld(true);
    ASSERT_TRUE(screen->touchBegan(touchAt(onStep(2))));
    screen->touchMoved(touchAt(onStep(6), 1, sg::TouchPhase::Moved));
    EXPECT_EQ(screen->editStep(), 2);
    EXPECT_EQ(screen->editStepMulti(), 4);
    screen->touchMoved(touchAt(onStep(1), 1, sg::TouchPhase::Moved));
    EXPECT_EQ(screen->editStep(), 1);
    EXPECT_EQ(screen->editStepMulti(), 0);
    screen->touchEnded(touchAt(onStep(1), 1, sg::TouchPhase::Ended));
    screen->setShiftHeld(false);

    // The value labels choose the edited field; a voice plays that voice.
    tap(onStep(5));
    panel.previews.clear();
    tap({-41.6, 39.6});  // velocity
    EXPECT_EQ(screen->editCursor(), 6);
    EXPECT_EQ(screen->toptitle().text(), "Edit Step: Velocity");
    EXPECT_TRUE(panel.previews.empty());
    tap({-26, 61.2});  // voice 2
    EXPECT_EQ(screen->editCursor(), 2);
    EXPECT_EQ(panel.previews, (std::vector<std::pair<int, int>>{{5, 2}}));
}

TEST_F(ViewTouchesTest, UpAndDownInTheStepEditorMoveTheEditedValueOrTheStep) {
    engine().curPage = 0;
    screen->showEditor();
    screen->setStepCursor(3);
    screen->downButton();
    EXPECT_EQ(screen->editStep(), 4);
    screen->setEditCursor(9);
    screen->downButton();  // round from the condition to voice 1
    EXPECT_EQ(screen->editCursor(), 1);
    EXPECT_EQ(panel.previews, (std::vector<std::pair<int, int>>{{4, 1}}));
    screen->upButton();
    EXPECT_EQ(screen->editCursor(), 9);
    EXPECT_EQ(screen->toptitle().text(), "Edit Step: Condition");
    EXPECT_EQ(screen->editStep(), 4);
}

TEST_F(ViewTouchesTest, TheStepEditorsCursorFollowsThePartAndItsSelectionBlinks) {
    one_note& chord = part().notes[4];
    chord = one_note{};
    chord.midinote[0] = 60;
    chord.midinote[1] = 64;
    chord.on = true;
    chord.len = 1;
    engine().curPage = 0;
    screen->showEditor();
    screen->setStepCursor(4);
    part().cursor = 4;
    part().cursor_page = 0;

    auto shownVoices = [&] {
        std::vector<bool> shown;
        for (const auto& mark : screen->noteLayer().children()) shown.push_back(!mark->isHidden());
        return shown;
    };
    struct Case {
        int frames, field;
        std::vector<bool> shown;
    };
    // Bit 3 of the frame count hides the selection; with a voice edited only
    // that voice's mark blinks.
    for (const Case& c : {Case{0, 0, {true, true}}, Case{8, 0, {false, false}}, Case{8, 2, {true, false}}}) {
        panel.frames = c.frames;
        screen->setEditCursor(c.field);
        screen->update();
        EXPECT_EQ(shownVoices(), c.shown) << c.frames << " " << c.field;
    }
    EXPECT_NEAR(screen->playbackCursorNode().position().x, 4 * 208.0 / 16, 1e-9);
    part().cursor_page = 1;  // the part plays the next bar
    screen->update();
    EXPECT_NEAR(screen->playbackCursorNode().position().x, 20 * 208.0 / 16, 1e-9);
}

TEST_F(ViewTouchesTest, TheSongEditorsButtonsChooseTheEditedValue) {
    Songs().assign({plist::Dictionary{{"LIST", plist::Array{plist::Dictionary{{"#", int64_t(1)}, {"E", int64_t(1)}}}}}});
    engine().globals.SSongMode = 1;
    engine().currentSong = 0;
    engine().currentSongPattern = 0;
    screen->showSongEditor(true);
    settleInScene();
    // Button 0 (move) is rightmost; END and START follow leftwards.
    const double s = 0.13 * 180, y = -90 + 0.07 * 180;
    for (const auto& [x, chosen] : std::vector<std::pair<double, int>>{
             {104 - 2 * (s + 2) + 1 + s / 2, 2}, {104 - (s + 2) + 1 + s / 2, 1}, {-80, 0}, {104 - 3 * (s + 2) + 1 + s / 2, 3}}) {
        tap({x, y});
        EXPECT_EQ(screen->SEButtonCurrent(), chosen) << x;
    }
}

}  // namespace
}  // namespace tonvaro
