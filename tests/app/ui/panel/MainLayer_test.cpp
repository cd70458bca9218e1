#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "app/ui/panel/AlertPresenter.h"
#include "app/ui/panel/AppController.h"
#include "app/ui/panel/BasicPanelContent.h"
#include "app/ui/panel/MainLayer.h"
#include "app/ui/panel/PendingPatternImport.h"
#include "app/ui/screen/QBScreen.h"
#include "engine/core/ScreenServices.h"
#include "engine/store/SampleCache.h"
#include "engine/store/TAVFile.h"
#include "engine/store/UndoMan.h"
#include "platform/files/UserDefaults.h"
#include "platform/plist/Plist.h"
#include "platform/sg/Scene.h"
#include "platform/ui/AlertController.h"
#include "tests/app/engine/AppAudioFixture.h"

// The front panel's spine on an empty data root, without a window: what the
// start writes to the options file, the start marker, the pattern it opens
// and the refresh ring's draining.
namespace tonvaro {
namespace {

// Keeps the alerts it is shown, unanswered.
struct RecordingAlertPresenter : AlertPresenter {
    std::vector<std::shared_ptr<ui::AlertController>> shown;
    void present(std::shared_ptr<ui::AlertController> alert) override { shown.push_back(std::move(alert)); }
};

class MainLayerTest : public test::AppAudioTest {
protected:
    MainLayerTest() {
        resetDetectedDeviceForTesting();
        PendingPatternImport::shared() = {};
    }

    // The start, and the first block the running output renders (it applies
    // the settings that go through the engine's queue).
    std::unique_ptr<AppController> start() {
        auto app = std::make_unique<AppController>(host, DeviceLayout::Tablet, alerts);
        app->setContentFactory([this](AppEngine& engine) {
            content = std::make_shared<BasicPanelContent>(engine);
            return content;
        });
        scene = app->startScene();
        renderBlock();
        return app;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) scene->update(1.0 / 60);
    }
    // The options file as on disk, not this process's cache.
    plist::Dictionary onDisk() {
        auto value = plist::readFile(TAVFile::pathToGroupsFile(TAVFile::kOptionsFileName, TAVFile::kProductFolder));
        return value && value->dictionary() ? *value->dictionary() : plist::Dictionary{};
    }

    std::shared_ptr<sg::Scene> scene;
    // The spine's tests keep the basic content, which records what it is handed.
    std::shared_ptr<BasicPanelContent> content;
    RecordingAlertPresenter alerts;
};

TEST_F(MainLayerTest, AStartWritesItsMarkersAndTheDefaultsAndOpensTheFirstFactoryPattern) {
    auto app = start();
    auto file = onDisk();
    EXPECT_TRUE(file.contains("SessionStarted"));
    EXPECT_FALSE(file.contains("StartSuccessful"));
    EXPECT_EQ(engine().patternNumber, 4096);
    const global_settings& g = engine().globals;
    EXPECT_EQ(g.SLimiter, 1);
    EXPECT_EQ(g.SMetronome, 2);
    EXPECT_EQ(g.SQuantize, 1);
    EXPECT_EQ(g.SMidiMode, 1);
    EXPECT_EQ(g.SVirtualMidiIn, 1);
    EXPECT_EQ(g.SVirtualMidiOut, 0);
    EXPECT_EQ(g.SSkinPreset, 0);
    EXPECT_EQ(engine().CustomSSkinB, 70);
    EXPECT_EQ(engine().CustomSSkinH, 215);
    EXPECT_EQ(engine().CustomSSkinS, 38);
    EXPECT_EQ(engine().CustomSSkinTexture, 1);
    EXPECT_EQ(engine().CustomSSkinScreenHue, 200);
    EXPECT_EQ(engine().CustomSSkinScreenSat, 50);
    EXPECT_EQ(engine().CustomSSkinGlow, 1);
    EXPECT_EQ(engine().CustomSSkinBarStyle, 1);
    // The example loops: in the documents and in the sample pool.
    for (const char* loop : {"Breakbeat Loop 1", "HipHop Loop 2", "House Loop 4"})
        EXPECT_TRUE(TAVFile::fileExistsAtPath(TAVFile::pathToDocumentFile(std::string(loop) + ".wav"))) << loop;
    EXPECT_GE(engine().sampleCache->getSamplePoolCatalog().size(), 8u);
    // The example wavetable in the documents' "Wave" folder; the Launchpad
    // on, with its screen saver and hints.
    EXPECT_TRUE(TAVFile::fileExistsAtPath(TAVFile::pathToDocumentFile("Wave") / "Wavetable Example.wav"));
    EXPECT_EQ(g.SLPEnabled, 1);
    EXPECT_EQ(g.SLPScreenSaver, 1);
    EXPECT_EQ(g.SLPHints, 1);
    EXPECT_EQ(g.SLPArpX, 0);

    frames(179);
    EXPECT_FALSE(onDisk().contains("StartSuccessful")) << "not before 3 s";
    frames(1);
    EXPECT_TRUE(onDisk().contains("StartSuccessful"));

    app->willTerminate();
    file = onDisk();
    EXPECT_FALSE(file.contains("SessionStarted"));
    for (const char* key : {"Limiter", "Metronome", "SkinB", "CurrentPart", "CurrentMode", "SLPHints"})
        EXPECT_TRUE(file.contains(key)) << key;
    EXPECT_EQ(file["Metronome"].integer(), 2);
    EXPECT_EQ(file["SLPEnabled"].integer(), 1);
}

TEST_F(MainLayerTest, ARestartAfterAStartThatNeverReachedItsMarkOpensTheFirstFactoryPattern) {
    { auto first = start(); }  // ended before its 3 s: "SessionStarted" stays, no "StartSuccessful"
    const auto loop = TAVFile::pathToDocumentFile("House Loop 1.wav");
    ASSERT_TRUE(TAVFile::deleteFile(loop));
    TAVFile::globalOptions()["CurrentPattern"] = 12;
    TAVFile::synchronizeOptions();
    resetDetectedDeviceForTesting();
    auto second = start();
    EXPECT_EQ(engine().patternNumber, 4096);
    EXPECT_FALSE(TAVFile::fileExistsAtPath(loop)) << "only the first start brings the loops";
}

TEST_F(MainLayerTest, StoredValuesOutsideTheirRangesAreNotUsed) {
    files::UserDefaults::standard().set("FirstStart3", 1);  // not a first start: the options stay
    TAVFile::globalOptions()["SessionStarted"] = true;
    TAVFile::globalOptions()["StartSuccessful"] = true;
    TAVFile::globalOptions()["CurrentPattern"] = 999999;
    TAVFile::globalOptions()["CurrentPart"] = 40;
    TAVFile::globalOptions()["SkinPreset"] = 77;
    TAVFile::globalOptions()["SampleRate"] = 96000;
    TAVFile::globalOptions()["Metronome"] = "loud";
    TAVFile::synchronizeOptions();
    auto app = start();
    EXPECT_EQ(engine().patternNumber, 4096);
    EXPECT_EQ(app->panel()->state().currentPart, 0);
    EXPECT_EQ(engine().globals.SSkinPreset, 0);
    EXPECT_EQ(engine().globals.SSampleRate, 44100);
    EXPECT_EQ(host.sampleRate(), 44100) << "the audio host is asked for 44100 Hz";
    EXPECT_EQ(engine().globals.SMetronome, 2);
}

TEST_F(MainLayerTest, AThousandChangedParametersReachTheControlsInOneFrame) {
    auto app = start();
    frames(1);
    content->clearUpdatedParameters();
    for (int i = 0; i < 1000; ++i) engine().refreshUIParameter.write(1 + i % 700);
    frames(1);
    ASSERT_EQ(content->updatedParameters().size(), 1000u);
    EXPECT_EQ(content->updatedParameters()[999], QBParam(1 + 999 % 700));
    int32_t left = 0;
    EXPECT_FALSE(engine().refreshUIParameter.read(left));
}

TEST_F(MainLayerTest, APatternArchiveGivenAtStartIsImportedWithinTenFrames) {
    auto app = start();
    // An archive that decodes (one that does not is refused at once): the
    // app's own export of user pattern 0.
    engine().loadDuduvaPattern(0);
    engine().switchPattern();
    const std::optional<std::string> exported = engine().exportPattern("mine");
    ASSERT_TRUE(exported);
    const auto archive = TAVFile::pathToDocumentFile("mine.pattern.vq48", "given");
    TAVFile::checkFolderAtPath(archive.parent_path());
    std::filesystem::rename(*exported, archive);
    ASSERT_TRUE(app->openDocument(archive.string()));
    frames(9);
    EXPECT_TRUE(content->importedArchives().empty());
    frames(1);
    ASSERT_EQ(content->importedArchives().size(), 1u);
    EXPECT_EQ(content->importedArchives()[0],
              TAVFile::pathToDocumentFile("mine.pattern.vq48", "Inbox").string());
}

TEST_F(MainLayerTest, FilesTheAppDoesNotOpenAreRefusedWithAnAlert) {
    auto app = start();
    const auto folder = TAVFile::pathToDocumentFile("given");
    TAVFile::checkFolderAtPath(folder);
    for (const char* name : {"notes.txt", "song.vq48", "mine.tune.vq48"}) {
        std::ofstream(folder / name) << "x";
        EXPECT_FALSE(app->openDocument((folder / name).string())) << name;
    }
    mainThread.drain();
    ui::MainThreadQueue::shared().drain();
    ASSERT_EQ(alerts.shown.size(), 3u);
    EXPECT_EQ(alerts.shown[0]->title(), "Not supported");
    EXPECT_NE(alerts.shown[0]->message().find("(txt)"), std::string::npos);
    for (auto& alert : alerts.shown) alert->pressAction(0);
    EXPECT_FALSE(TAVFile::fileExistsAtPath(TAVFile::pathToDocumentFile("", "Inbox")));
}

TEST_F(MainLayerTest, TheEngineReachesThePanelOnlyWhileItExists) {
    {
        auto app = start();
        ASSERT_EQ(engine().getMainlayer(), app->panel());
        engine().getMainlayer()->screen()->showMessage("Sample not found");
        EXPECT_EQ(content->screen()->msgLabel().text(), "Sample not found");
    }
    EXPECT_EQ(engine().getMainlayer(), nullptr) << "even while the scene is still held";
}

// Requests the render and MIDI threads post, carried out by the main loop's
// drain: a part selection, and pattern openings, of which only user
// patterns, song positions and the special codes pass.
TEST_F(MainLayerTest, PostedRequestsReachThePanel) {
    auto app = start();
    frames(1);
    const struct {
        PanelRequest request;
        int32_t goToPattern, curPart;
    } cases[] = {
        {{PanelRequestKind::SelectPart2, 5}, 4096, 5},
        {{PanelRequestKind::SelectPart2, 16}, 4096, 5},
        {{PanelRequestKind::OpenPattern2, 4097}, 4096, 5},
        {{PanelRequestKind::OpenPattern2, -7}, 4096, 5},
        {{PanelRequestKind::OpenPattern2, 3}, 3, 5},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(engine().postToPanel(c.request));
        engine().drainPanelRequests(engine().getMainlayer());
        EXPECT_EQ(engine().goToPattern, c.goToPattern) << int(c.request.kind) << " " << c.request.a;
        EXPECT_EQ(engine().curPart, c.curPart) << int(c.request.kind) << " " << c.request.a;
    }
}

TEST_F(MainLayerTest, ThePatternLineNamesTheOpenPatternAndMarksUnsavedChanges) {
    auto app = start();
    frames(2);
    const std::string name = "A00: " + QBDSP::getPresetName(4096);
    EXPECT_EQ(content->screen()->patternlabel().text(), name);
    engine().undoMan->separate();
    engine().undoMan->addUndoForNote(0, 0);
    app->panel()->showPresetName();
    EXPECT_EQ(content->screen()->patternlabel().text(), name + "*");
}

TEST_F(MainLayerTest, AnUntouchedMenuClosesAfterOneMinuteOutsideSongMode) {
    auto app = start();
    frames(1);  // the start's pattern change, which closes the menus itself
    QBScreen& screen = *content->screen();
    for (const int songMode : {0, 1}) {
        engine().globals.SSongMode = songMode;
        app->panel()->enterSelectionMode(6);
        ASSERT_EQ(screen.selectionMode(), 6);
        frames(MainLayer::kMenuIdleFrames - 1);
        EXPECT_EQ(screen.selectionMode(), 6) << songMode;
        frames(1);
        EXPECT_EQ(screen.selectionMode(), songMode ? 6 : 0) << songMode;
        app->panel()->enterSelectionMode(0);
    }
}

// The output stops in the background unless Background Audio is on, and
// plays again when the app is active; what the app did not stop it leaves.
TEST_F(MainLayerTest, TheOutputRestsInTheBackgroundUnlessBackgroundAudioIsOn) {
    AppController app(host, DeviceLayout::Tablet, alerts);
    app.didBecomeActive();
    EXPECT_FALSE(host.isAudioRunning()) << "an output nobody started stays off";
    host.startAudio(audio::Backend::None, {});
    for (const int backgroundMode : {0, 1}) {
        engine().globals.SBackgroundMode = backgroundMode;
        app.didEnterBackground();
        EXPECT_EQ(host.isAudioRunning(), backgroundMode == 1) << backgroundMode;
        EXPECT_FALSE(app.animating());
        app.willEnterForeground();
        app.didBecomeActive();
        EXPECT_TRUE(host.isAudioRunning()) << backgroundMode;
        EXPECT_TRUE(app.animating());
    }
    host.stopAudio();
}

}  // namespace
}  // namespace tonvaro
