#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/AppDrawing.h"
#include "app/ui/widgets/TAVTable.h"
#include "panel/MenuTree.h"
#include "panel/SelectionRows.h"
#include "platform/sg/Scene.h"
#include "platform/sg/SceneRenderer.h"
#include "tests/app/engine/AppAudioFixture.h"
#include "tests/support/PictureProbe.h"

// The app's screen at its 208 x 180 size over a real engine with a fixture
// pattern.
namespace tonvaro {

constexpr int kTempo = 1038, kScale = 1035, kTempoLock = 2061;

// A front panel's hooks that say what a test sets and keep what the screen
// asks of them.
struct RecordingScreenPanel : ScreenPanelHooks {
    int padModeValue = 1;
    bool sliceEditor = false;
    int slice = 0;
    std::optional<int> frames;
    std::vector<std::pair<int, int>> previews;
    std::vector<std::optional<int>> defaultNotes;
    std::vector<std::tuple<int32_t, int, int, bool>> addedPatterns;

    int padMode() const override { return padModeValue; }
    bool sliceEditorOpen() const override { return sliceEditor; }
    int curSlice() const override { return slice; }
    std::optional<int> frameCount() const override { return frames; }
    void previewNote(int step, int number) override { previews.emplace_back(step, number); }
    void loadDefaultNoteFrom(std::optional<int> step) override { defaultNotes.push_back(step); }
    void addPatternToSong(int32_t pattern, int song, int position, bool insert) override {
        addedPatterns.emplace_back(pattern, song, position, insert);
    }
};

class QBScreenTest : public test::AppAudioTest {
protected:
    QBScreenTest() {
        app::loadSheets(TONVARO_BUILD_RESOURCE_DIR, 1);
        buildScreenTables();
        // The fixture pattern: 120 BPM in a minor scale.
        engine().safeSetParameter(QBParam(kTempo), 120);
        engine().safeSetParameter(QBParam(kScale), 2);
        renderBlock();
        screen = QBScreen::screenWithWidth(208, 180, engine());
    }

    // Opens menu `title` and selects its item whose text starts with `label`.
    void selectMenuItem(const std::string& title, const std::string& label) {
        screen->enterSelectionMode(kMenuMode);
        TAVTable& folders = screen->folderTable();
        for (int i = 0; i < folders.cellCount(); ++i)
            if (folders.cellAtIndex(i)->string() == title) screen->selectFolder(i);
        ASSERT_EQ(folders.cellAtIndex(folders.selectedIndex())->string(), title);
        TAVTable& items = screen->itemTable();
        for (int i = 0; i < items.cellCount(); ++i)
            if (items.cellAtIndex(i)->string().starts_with(label)) screen->selectItem(i);
        ASSERT_TRUE(items.selectedCell());
        ASSERT_TRUE(items.selectedCell()->string().starts_with(label));
    }

    std::string selectedItemText() const { return screen->itemTable().selectedCell()->string(); }

    // Puts the screen in a scene of panel grey and lets the lists glide to
    // their selections.
    void settleInScene() {
        if (!scene) {
            scene = std::make_shared<sg::Scene>(sg::Size{248, 220});
            scene->setBackgroundColor(app::rgbColor(90, 90, 90));
            screen->setPosition({124, 110});
            scene->addChild(screen);
        }
        for (int i = 0; i < 60; ++i) {
            scene->update(1.0 / 60);
            screen->update();
        }
    }

    // Renders the scene and writes it where the pictures are looked at.
    sg::Image picture(const std::string& file) {
        // No pattern change pending, so nothing is caught in a blink.
        engine().goToPattern = int32_t(engine().patternNumber);
        settleInScene();
        shot = std::make_unique<sg::SceneRenderer>(scene);
        shot->render();
        EXPECT_TRUE(shot->image().writePng(test::pictureFolder() / file));
        return shot->image();
    }

    // Keeps the screen's questions for the test to answer.
    void recordQuestions() {
        screen->askHandler = [this](ScreenQuestion question) { questions.push_back(std::move(question)); };
    }
    // Answers the last question with a button and, for a text entry, a text.
    void answer(int button, std::optional<std::string> text = std::nullopt) {
        ASSERT_FALSE(questions.empty());
        ScreenQuestion question = std::move(questions.back());
        questions.pop_back();
        question.answer(button, std::move(text));
    }

    // A touch at a point given in the screen's own coordinates.
    sg::Touch touchAt(sg::Point p, uint64_t id = 1, sg::TouchPhase phase = sg::TouchPhase::Began) {
        const sg::Point inScene = screen->convertToScene(p);
        return sg::Touch(id, phase, inScene, inScene, 0);
    }
    void tap(sg::Point p) {
        ASSERT_TRUE(screen->touchBegan(touchAt(p)));
        screen->touchEnded(touchAt(p, 1, sg::TouchPhase::Ended));
    }
    // A tap on a row of one of the screen's lists, at the row's place.
    void tapRow(TAVTable& list, int row) {
        ASSERT_NE(list.cellAtIndex(row), nullptr) << "no row " << row;
        tap(screen->convertFromScene(list.cellAtIndex(row)->convertToScene({0, 0})));
    }

    std::shared_ptr<QBScreen> screen;
    std::shared_ptr<sg::Scene> scene;
    // The last picture's drawing, for probing.
    std::unique_ptr<sg::SceneRenderer> shot;
    std::vector<ScreenQuestion> questions;
};

}  // namespace tonvaro
