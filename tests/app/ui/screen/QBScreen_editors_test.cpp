#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/AppDrawing.h"
#include "app/ui/widgets/TAVTable.h"
#include "engine/store/PatternFiles.h"
#include "engine/store/SampleCache.h"
#include "engine/store/SongList.h"
#include "engine/store/TAVPresetManager.h"
#include "panel/MenuTree.h"
#include "panel/SelectionRows.h"
#include "panel/SongPositionEdits.h"
#include "panel/StepEdits.h"
#include "panel/StepTexts.h"
#include "platform/sg/Scene.h"
#include "platform/sg/SceneRenderer.h"
#include "tests/app/engine/AppAudioFixture.h"
#include "tests/app/ui/screen/ScreenFixture.h"
#include "tests/engine/render/PanelEngine.h"
#include "tests/support/PictureProbe.h"

// The app screen's step editor, song editor, sample view, pattern stepping
// and pattern menu operations over a real engine.
namespace tonvaro {
namespace {

using plist::Array;
using plist::Dictionary;

class QBScreenEditorsTest : public test::AppAudioTest {
protected:
    QBScreenEditorsTest() {
        app::loadSheets(TONVARO_BUILD_RESOURCE_DIR, 1);
        buildScreenTables();
        Songs().assign({});
        renderBlock();
        screen = QBScreen::screenWithWidth(208, 180, engine());
    }
    ~QBScreenEditorsTest() override {
        engine().globals.SSongMode = 0;
        Songs().assign({});
    }

    one_part_param& part() { return engine().partRecord(engine().curPart); }
    // A note step of the current part.
    void setNote(int step, int note, int velocity = 100, double shift = 0, int cond = 0) {
        one_note& s = part().notes[size_t(step)];
        s = one_note{};
        s.midinote[0] = int8_t(note);
        s.on = true;
        s.vel = velocity;
        s.len = 1;
        s.shift = shift;
        s.cond = cond;
    }
    // Selects steps `first` .. `first` + `extra` with the edit cursor on `field`.
    void select(int first, int extra, int field) {
        screen->setEditStepMulti(0);
        screen->setStepCursor(first);
        screen->setEditStepMulti(extra);
        screen->setStepCursor(first);
        screen->setEditCursor(field);
    }
    // Draws the screen three times enlarged, writes the picture for looking
    // at and hands the drawing to `probe` while the screen is still in it.
    template <typename Probe>
    void picture(const std::string& name, Probe probe) {
        auto scene = std::make_shared<sg::Scene>(sg::Size{208 * 3, 180 * 3});
        screen->setPosition({104 * 3, 90 * 3});
        screen->setScale(3);
        scene->addChild(screen);
        for (int i = 0; i < 30; ++i) scene->update(1.0 / 60);
        sg::SceneRenderer renderer(scene);
        renderer.render();
        EXPECT_TRUE(renderer.image().writePng(test::pictureFolder() / name));
        probe(renderer);
        screen->removeFromParent();
        screen->setScale(1);
    }
    void writePicture(const std::string& name) {
        picture(name, [](const sg::SceneRenderer&) {});
    }

    std::shared_ptr<QBScreen> screen;
};

TEST_F(QBScreenEditorsTest, OneTurnOnTheConditionOfThreeStepsGivesAllThreePrev) {
    part().noteLength = 1;
    setNote(0, 60, 100, 0, 0);
    setNote(1, 62, 100, 0, 50);
    setNote(2, 64, 100, 0, 2048);
    screen->showEditor();
    select(0, 2, 9);
    EXPECT_EQ(screen->toptitle().text(), "Edit Step: Condition");
    screen->dataKnobValueChanged(+1);
    for (int step = 0; step < 3; ++step) EXPECT_EQ(part().notes[size_t(step)].cond, 256) << step;
    EXPECT_EQ(screen->editLabelText(8), "Prev");
    // The edit started from the first step: turned back it shows no condition.
    screen->dataKnobValueChanged(-1);
    EXPECT_EQ(part().notes[2].cond, 0);
    EXPECT_EQ(screen->editLabelText(8), "---");
}

TEST_F(QBScreenEditorsTest, TheValueLabelsShowTheSelectedSteps) {
    part().noteLength = 1;
    struct Case {
        double shift;
        const char* shown;
    };
    for (const Case c : {Case{-0.25, "-25"}, Case{0.25, "+25"}, Case{0, "0"}}) {
        setNote(5, 60, 100, c.shift);
        screen->showEditor();
        select(5, 0, 0);
        EXPECT_EQ(screen->editLabelText(0), "C4");
        EXPECT_EQ(screen->editLabelText(1), "---");
        EXPECT_EQ(screen->editLabelText(4), "1.00");
        EXPECT_EQ(screen->editLabelText(5), "100");
        EXPECT_EQ(screen->editLabelText(6), c.shown) << c.shift;
        EXPECT_EQ(screen->toptitle().text(), "Step: 1 - 6");
    }
    // Differing velocities read as mixed; a range of empty steps as "---".
    setNote(6, 60, 90);
    select(5, 1, 0);
    EXPECT_EQ(screen->editLabelText(5), kMixedValues);
    EXPECT_EQ(screen->editLabelText(0), "C4");
    EXPECT_EQ(screen->toptitle().text(), "Multiple steps");
    select(9, 3, 0);
    for (int label = 0; label < 9; ++label) EXPECT_EQ(screen->editLabelText(label), "---") << label;
}

TEST_F(QBScreenEditorsTest, TheKnobMovesTheStepCursorAndEditsTheNoteUnderIt) {
    screen->showEditor();
    select(0, 0, 0);
    screen->dataKnobValueChanged(+1);
    EXPECT_EQ(screen->editStep(), 1);
    EXPECT_EQ(screen->toptitle().text(), "Step: 1 - 2");
    // Voice 1 on the empty step: a note appears, the step switches on with
    // the part's default velocity and its marker is drawn white (selected).
    RecordingScreenPanel panel;
    screen->setPanelHooks(&panel);
    screen->setEditCursor(1);
    screen->dataKnobValueChanged(+1);
    screen->setPanelHooks(nullptr);
    EXPECT_EQ(panel.previews, (std::vector<std::pair<int, int>>{{1, 0}})) << "the new note sounds";
    const one_note& step = part().notes[1];
    EXPECT_TRUE(step.on);
    EXPECT_EQ(step.midinote[0], 0);
    EXPECT_EQ(step.vel, part().velocity);
    ASSERT_EQ(screen->noteLayer().children().size(), 1u);
    const sg::Node& mark = *screen->noteLayer().children().front();
    EXPECT_EQ(mark.name(), "4");
    ASSERT_TRUE(app::rectOf(const_cast<sg::Node&>(mark)));
    EXPECT_EQ(app::rectOf(const_cast<sg::Node&>(mark))->color(), sg::Color::white());
    // Turned below 0 the note goes and the step is off again.
    screen->dataKnobValueChanged(-1);
    EXPECT_FALSE(part().notes[1].on);
    EXPECT_TRUE(screen->noteLayer().children().empty());
    // The editor closes into the main display's lines.
    screen->hideEditor();
    EXPECT_FALSE(screen->stepEditorOpen());
    EXPECT_TRUE(screen->editorLayer().isHidden());
    // Opening a list closes it too.
    screen->showEditor();
    screen->enterSelectionMode(kMenuMode);
    EXPECT_FALSE(screen->stepEditorOpen());
    EXPECT_TRUE(screen->editorLayer().isHidden());
}

TEST_F(QBScreenEditorsTest, ShiftedStepsOfATwelveStepTwoBarPartShowWhereTheyLand) {
    setNote(11, 60);
    setNote(27, 72);
    shiftSteps(part().notes, 2, 12, +1);
    screen->showEditor();
    select(16, 0, 0);
    EXPECT_EQ(screen->editLabelText(0), "C4");
    select(0, 0, 0);
    EXPECT_EQ(screen->editLabelText(0), "C5");
    EXPECT_FALSE(part().notes[11].on);
    EXPECT_FALSE(part().notes[27].on);
}

TEST_F(QBScreenEditorsTest, PatternSteppingGoesRoundTheBanksWithoutAHostSlot) {
    // From the user bank back to the last factory bank's last pattern and on
    // from there to the user bank: the app has no host slot in between.
    const int32_t lastUser = QBPatterns->patternCount(0) - 1;
    const int32_t lastFactory = 4 * 4096 + QBPatterns->patternCount(4) - 1;
    ASSERT_GT(QBPatterns->patternCount(4), 0);
    struct Case {
        int32_t from;
        int detents;
        bool shift;
        int32_t to;
    };
    for (const Case c : {Case{0, -1, false, lastFactory}, Case{lastFactory, 1, false, 0},
                         Case{lastUser, 1, false, 4096}, Case{5, 1, true, 15}}) {
        engine().goToPattern = c.from;
        screen->setShiftHeld(c.shift);
        screen->dataKnobValueChanged(c.detents);
        EXPECT_EQ(engine().goToPattern, c.to) << c.from;
    }
    screen->setShiftHeld(false);
    // Pattern Lock refuses.
    engine().globals.SPatLock = 1;
    engine().goToPattern = 3;
    screen->dataKnobValueChanged(1);
    EXPECT_EQ(engine().goToPattern, 3);
    EXPECT_EQ(screen->msgLabel().text(), "Pattern Lock!");
    engine().globals.SPatLock = 0;
}

Dictionary position(int32_t pattern, int end, int start = 1) {
    return {{"#", int64_t(pattern)}, {"E", int64_t(end)}, {"S", int64_t(start)}, {"M", int64_t(0)}};
}

TEST_F(QBScreenEditorsTest, TheSongEditorEditsThePlaceAndBarsOfThePositions) {
    ASSERT_TRUE(QBPatterns);
    QBPatterns->setNumberForKey(7, "XPLN", 2, 2);
    Songs().assign({Dictionary{{"LIST", Array{position(7, 4), position(3, 1)}}}});
    engine().currentSong = 0;
    engine().currentSongPattern = 0;

    screen->showSongEditor(true);
    EXPECT_FALSE(screen->songEditorOpen()) << "only in song mode";

    engine().globals.SSongMode = 1;
    screen->showSongEditor(true);
    EXPECT_TRUE(screen->songEditorOpen());
    EXPECT_FALSE(screen->songEditLayer().isHidden());
    EXPECT_EQ(screen->selectionMode(), kPatternMode);
    EXPECT_EQ(screen->toptitle().text(), "Song Edit");
    EXPECT_EQ(screen->SEPatternLabel().text(), "1. U07: " + QBDSP::getPresetName(7));
    EXPECT_EQ(screen->SEButtonValue(1), "4");
    EXPECT_EQ(screen->SEButtonValue(2), "1");

    // The ending bar moves by pattern lengths, by single bars with SHIFT,
    // never beyond 32.
    screen->setSEButtonCurrent(2);
    EXPECT_EQ(screen->toptitle().text(), "Song Edit: ending bar");
    screen->dataKnobValueChanged(+1);
    EXPECT_EQ(songs::readPosition(*Songs().position(0, 0)).endBar, 6);
    screen->setShiftHeld(true);
    screen->dataKnobValueChanged(+1);
    screen->setShiftHeld(false);
    EXPECT_EQ(songs::readPosition(*Songs().position(0, 0)).endBar, 7);
    screen->dataKnobValueChanged(+100);
    EXPECT_EQ(songs::readPosition(*Songs().position(0, 0)).endBar, 32);
    EXPECT_EQ(screen->SEButtonValue(1), "32");
    EXPECT_EQ(Songs().song(0)->at("CHG"), plist::Value(true));

    // The starting bar stays within the pattern's two bars.
    screen->setSEButtonCurrent(3);
    screen->dataKnobValueChanged(+5);
    EXPECT_EQ(songs::readPosition(*Songs().position(0, 0)).startBar, 2);

    // Moving the place swaps the position with its neighbour, one place a turn.
    screen->setSEButtonCurrent(1);
    screen->dataKnobValueChanged(+3);
    EXPECT_EQ(songs::readPosition(*Songs().position(0, 0)).pattern, 3);
    EXPECT_EQ(songs::readPosition(*Songs().position(0, 1)).pattern, 7);
    EXPECT_EQ(engine().currentSongPattern, 1);
    EXPECT_EQ(engine().goToPattern, 2048 + 1);
    EXPECT_EQ(screen->itemTable().selectedIndex(), 1);
    EXPECT_EQ(screen->SEPatternLabel().text(), "2. U07: " + QBDSP::getPresetName(7));

    screen->showSongEditor(false);
    EXPECT_FALSE(screen->songEditorOpen());
    EXPECT_EQ(screen->toptitle().text(), "Song View");
    // Any other list closes the editor.
    screen->showSongEditor(true);
    screen->enterSelectionMode(kMenuMode);
    EXPECT_FALSE(screen->songEditorOpen());
}

TEST_F(QBScreenEditorsTest, TheMutesOfThePartsAreStoredInTheCurrentPosition) {
    Songs().assign({Dictionary{{"LIST", Array{position(1, 1), position(2, 1)}}}});
    engine().globals.SSongMode = 1;
    engine().currentSong = 0;
    engine().currentSongPattern = 1;
    for (int p : {0, 15}) engine().safeSetParameter(QBParam(p * 64 + 27), 1);
    renderBlock();
    screen->showSongEditor(true);
    screen->changeSongMutes();
    EXPECT_EQ(songs::readPosition(*Songs().position(0, 1)).mutes, 0x8001);
    EXPECT_EQ(songs::readPosition(*Songs().position(0, 0)).mutes, 0);
    EXPECT_EQ(Songs().song(0)->at("CHG"), plist::Value(true));
    for (int p : {0, 15}) engine().safeSetParameter(QBParam(p * 64 + 27), 0);
    renderBlock();
}

TEST_F(QBScreenEditorsTest, ASongBuiltPositionByPositionPlaysInThatOrder) {
    // Three user patterns of one bar, told apart by their tempo.
    for (int32_t code : {1, 2, 3, 4}) {
        engine().safeSetParameter(QBParam(1038), float(100 + code));
        renderBlock();
        ASSERT_TRUE(engine().savePattern(code));
    }
    // Add 1, add 4, insert 2 before 4, replace 4 by 3, add 4 and delete it.
    Dictionary song{{"LIST", Array{}}};
    for (const auto& [pattern, at, insert] :
         std::vector<std::tuple<int, int, bool>>{{1, -1, false}, {4, -1, false}, {2, 1, true}, {3, 2, false},
                                                 {4, -1, false}}) {
        const auto next = songWithPosition(song, songPositionForPattern(pattern), at, insert);
        ASSERT_TRUE(next);
        song = *next;
    }
    song = *songWithoutPosition(song, 3);
    EXPECT_FALSE(songWithoutPosition(song, 3));
    EXPECT_FALSE(songWithPosition(song, songPositionForPattern(4), 5, true));
    Songs().assign({song});
    ASSERT_EQ(Songs().positionCount(0), 3);

    // The front panel opens the positions the engine asks for.
    test::OpeningPanel panel;
    panel.engine = &engine();
    engine().globals.SSongMode = 1;
    engine().currentSong = 0;
    engine().loadDuduvaPattern(2048);
    engine().safeSwitchPattern();
    renderBlock();
    host.linkTiming().requestBeat(0);
    engine().safeSetTimeline(0);
    std::vector<int32_t> played;
    const double barFrames = 4 * 60.0 / 101 * kRate;
    for (int block = 0; block < int(4.2 * barFrames / kBlock); ++block) {
        renderBlock();
        engine().drainPanelRequests(&panel);
        if (played.empty() || played.back() != engine().currentRealPattern) played.push_back(engine().currentRealPattern);
    }
    // After the last position the song stops, standing at its first again.
    EXPECT_EQ(played, (std::vector<int32_t>{1, 2, 3, 1}));
    EXPECT_EQ(engine().playMode & 1, 0);
}

TEST_F(QBScreenEditorsTest, DuplicatingAnotherPatternWritesTheCopysFile) {
    ASSERT_TRUE(QBPatterns);
    engine().safeSetParameter(QBParam(1038), 133);
    renderBlock();
    ASSERT_TRUE(engine().savePattern(20));
    ASSERT_TRUE(engine().renamePattern(20, "Source"));
    engine().patternNumber = 5;
    const int32_t free = QBPatterns->getEmptyUserPreset(20);
    ASSERT_GE(free, 0);
    screen->duplicatePattern(20);
    EXPECT_EQ(screen->msgLabel().text(), "Pattern duplicated");
    EXPECT_EQ(engine().patternNumber, 5) << "the current pattern stays";
    const auto written = PatternFiles::readUserPattern(free);
    ASSERT_TRUE(written) << "the copy is on disk";
    EXPECT_EQ(written->at("XNAM"), plist::Value(std::string("Source")));

    // Duplicating the current pattern makes the copy current.
    engine().patternNumber = 20;
    const int32_t next = QBPatterns->getEmptyUserPreset(20);
    screen->duplicatePattern(20);
    EXPECT_EQ(engine().patternNumber, next);
    EXPECT_EQ(engine().goToPattern, next);
    EXPECT_TRUE(PatternFiles::readUserPattern(next));

    // Nothing in song mode, nothing on factory codes.
    engine().globals.SSongMode = 1;
    screen->showMessage("");
    screen->duplicatePattern(20);
    EXPECT_EQ(screen->msgLabel().text(), "");
    engine().globals.SSongMode = 0;
    screen->duplicatePattern(4096);
    EXPECT_EQ(screen->msgLabel().text(), "");
}

TEST_F(QBScreenEditorsTest, TheSampleViewDrawsOnlyFromTheFramesASampleHolds) {
    one_part_param& p = part();
    const int32_t savedType = p.partType;
    one_cached_sample* const savedSample = p.sample;
    // Two seconds of a decaying tone as the part's user sample.
    std::vector<int16_t> frames(96000);
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = int16_t(20000 * std::exp(-double(i) / 30000) * std::sin(double(i) * 0.05));
    one_cached_sample sample;
    sample.data = frames.data();
    sample.length = int32_t(frames.size());
    sample.loaded = 1;
    engine().safeSetParameter(QBParam(engine().curPart * 64 + 1), 0xFFFF);
    engine().safeSetParameter(QBParam(engine().curPart * 64 + 37), 1);
    renderBlock();
    p.partType = 0xFFFF;
    p.sample = &sample;
    screen->showSampleEditor();
    EXPECT_TRUE(screen->sampleEditorOpen());
    EXPECT_EQ(screen->toptitle().text(), "Sample View");
    EXPECT_FALSE(screen->waveformNode().isEmpty());
    writePicture("screen-sample-view.png");

    // A wavetable whose data holds two of the eight waves its count gives:
    // the view draws from what is there and reads nothing beyond it.
    std::vector<int16_t> waves(2 * 4480);
    for (size_t i = 0; i < waves.size(); ++i) waves[i] = int16_t(12000 * std::sin(double(i % 128) * 0.049 * (1 + i / 4480)));
    sample.data = waves.data();
    sample.length = int32_t(waves.size());
    sample.waves = 8;
    p.partType = 0xFF00;
    screen->showSampleEditor();
    EXPECT_EQ(screen->toptitle().text(), "Wavetable View");
    EXPECT_FALSE(screen->waveformNode().isEmpty());
    writePicture("screen-wavetable-view.png");
    screen->hideSampleEditor();
    EXPECT_TRUE(screen->sampleLayer().isHidden());

    // A synth part has nothing to show: the view stays closed.
    p.partType = 3;
    p.sample = nullptr;
    screen->showSampleEditor();
    EXPECT_FALSE(screen->sampleEditorOpen());
    EXPECT_TRUE(screen->sampleLayer().isHidden());
    engine().safeSetParameter(QBParam(engine().curPart * 64 + 1), float(savedType));
    engine().safeSetParameter(QBParam(engine().curPart * 64 + 37), 0);
    renderBlock();
    p.partType = savedType;
    p.sample = savedSample;
}

// The screen's colours at screen hue 210 and saturation 50: the text (and
// list selection) HSV(210, 0.5, 1), the selected-step highlight
// HSV(210, 0.53, 0.28), the lists' and pop-up's bar HSV(210, 0.4081, 0.2449).
constexpr sg::Color kInk = sg::Color::rgb8(128, 191, 255);
constexpr sg::Color kStepHighlight = sg::Color::rgb8(34, 52, 71);
constexpr sg::Color kBar = sg::Color::rgb8(37, 50, 62);
// Mark colours of the step editor: a step with a play condition, a slice step.
constexpr sg::Color kConditionMark = sg::Color::rgb8(20, 255, 128);
constexpr sg::Color kSliceMark = sg::Color::rgb8(255, 140, 170);

TEST_F(QBScreenEditorsTest, PicturesOfTheEditors) {
    engine().globals.SSkinScreenHue = 210;
    engine().globals.SSkinScreenSat = 50;
    screen->changeHue();
    part().noteLength = 1;
    for (int s = 0; s < 16; s += 2) setNote(s, 48 + s, 100, 0, s == 6 ? 256 : 0);
    part().notes[12].slice = 3;
    screen->showEditor();
    select(2, 2, 9);
    picture("screen-step-editor.png", [&](const sg::SceneRenderer& shot) {
        const sg::Node& notes = screen->noteLayer();
        ASSERT_EQ(notes.children().size(), 8u) << "one mark for each of the eight notes";
        const double stepWidth = 208.0 / 16;
        double markYs = 0;
        for (const auto& mark : notes.children()) {
            const int step = std::stoi(mark->name()) / 4 % 16;
            const sg::Point centre = test::centreInScene(*mark);
            markYs += centre.y;
            // What lies beside the mark in its column: the glass or the highlight.
            const sg::Pixel beneath = test::pixelAt(shot, {centre.x, centre.y + 20});
            const sg::Pixel seen = test::pixelAt(shot, centre);
            sg::Color expected = test::over(kInk, 0.8, beneath);
            if (step >= 2 && step <= 4) expected = sg::Color::white();  // the selected steps' notes
            if (step == 6) expected = test::over(kConditionMark, 0.8, beneath);
            if (step == 12) expected = test::over(kSliceMark, 0.95, beneath);
            EXPECT_LE(test::channelDistance(seen, expected), 12) << "step " << step << ": " << seen;
            // Each mark lies in its step's column.
            const sg::Point inLayer = notes.convertFromScene(centre);
            EXPECT_NEAR(inLayer.x, (step + 0.5) * stepWidth, stepWidth / 2) << "step " << step;
        }
        // The highlight spans the three selected steps and no other (probed
        // amid the marks, between two of them).
        const double gridY = markYs / 8 + 5;
        const auto column = [&](int step) {
            return test::pixelAt(shot, {notes.convertToScene({(step + 0.5) * stepWidth, 0}).x, gridY});
        };
        for (int step : {2, 3, 4})
            EXPECT_LE(test::channelDistance(column(step), kStepHighlight), 8) << "step " << step << ": " << column(step);
        for (int step : {1, 5})
            EXPECT_GT(test::channelDistance(column(step), kStepHighlight), 20) << "step " << step << ": " << column(step);
    });
    screen->hideEditor();

    QBPatterns->setNumberForKey(7, "XPLN", 2, 2);
    engine().globals.SSongMode = 1;
    Songs().assign({Dictionary{{"NAME", "Verse"}, {"LIST", Array{position(7, 4), position(3, 1)}}},
                    Dictionary{{"NAME", "Chorus"}, {"LIST", Array{position(4, 2)}}}});
    engine().currentSong = 0;
    engine().currentSongPattern = 1;
    screen->showSongEditor(true);
    screen->setSEButtonCurrent(2);
    // A point inside a row, right of its text.
    const auto inRow = [](const TAVTable& table, int row) {
        const sg::Node& cell = *table.cellAtIndex(row);
        const sg::Rect frame = cell.frame();
        return cell.parent()->convertToScene({frame.maxX() - 4, frame.midY()});
    };
    picture("screen-song-editor.png", [&](const sg::SceneRenderer& shot) {
        // The open song and its position are drawn selected: a bar of the
        // ink at opacity 0.8 over the glass on which the other rows lie.
        ASSERT_EQ(screen->folderTable().selectedIndex(), 0);
        ASSERT_EQ(screen->itemTable().selectedIndex(), 1);
        const sg::Pixel otherSong = test::pixelAt(shot, inRow(screen->folderTable(), 1));
        const sg::Pixel otherPosition = test::pixelAt(shot, inRow(screen->itemTable(), 0));
        EXPECT_LT(test::brightness(otherSong), 40) << otherSong;
        EXPECT_LT(test::brightness(otherPosition), 40) << otherPosition;
        const sg::Pixel song = test::pixelAt(shot, inRow(screen->folderTable(), 0));
        const sg::Pixel position = test::pixelAt(shot, inRow(screen->itemTable(), 1));
        EXPECT_LE(test::channelDistance(song, test::over(kInk, 0.8, otherSong)), 8) << song;
        EXPECT_LE(test::channelDistance(position, test::over(kInk, 0.8, otherPosition)), 8) << position;
    });
    screen->selectItem(2);  // "Add..."
    screen->selectItem(7);
    picture("screen-song-chooser.png", [&](const sg::SceneRenderer& shot) {
        // The pattern chooser pops up on the bar colour, its choice under a
        // white bar at opacity 0.8.
        ASSERT_NE(screen->valueTable(), nullptr);
        const TAVTable& chooser = *screen->valueTable();
        const int chosen = chooser.selectedIndex();
        ASSERT_GE(chosen, 1);
        const sg::Pixel choice = test::pixelAt(shot, inRow(chooser, chosen));
        const sg::Pixel other = test::pixelAt(shot, inRow(chooser, chosen - 1));
        EXPECT_LE(test::channelDistance(other, kBar), 8) << other;
        EXPECT_LE(test::channelDistance(choice, test::over(sg::Color::white(), 0.8, other)), 8) << choice;
    });
}

}  // namespace
}  // namespace tonvaro
