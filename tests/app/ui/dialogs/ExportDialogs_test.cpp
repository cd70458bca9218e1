/*
 * Takes exports through the app's window, from the name dialog to the file on disk. A test opens a
 * dialog, confirms the name, steps frames with runExport until the job has ended, then answers the
 * alert or folder picker that follows and checks which files exist. The exports' work folder is
 * the common thread: it holds the rendered file until the user's answer is carried out, and should
 * be empty afterwards. The job's cancel and the clean-up at start are tested on their own at the
 * end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/export/ExportStaging.h"
#include "app/ui/dialogs/ExportJob.h"
#include "app/ui/panel/MainLayer.h"
#include "engine/store/SampleCache.h"
#include "engine/render/ExportHandOver.h"
#include "platform/audiofile/AudioFileReader.h"
#include "platform/files/DataFolders.h"
#include "tests/app/ui/dialogs/DialogsFixture.h"
#include "tests/support/PictureProbe.h"

// The export dialogs over the app's panel: a name asked for, the render
// behind the progress overlay, its Cancel, and the file handed to the user.
namespace tonvaro {
namespace {

namespace fs = std::filesystem;

class ExportDialogsTest : public test::DialogsTest {
protected:
    void SetUp() override {
        startApp();
        engine().globals.SExportFormat = 0;  // "16 bit"
    }
    // One cycle of the current pattern at its own tempo, in frames.
    int64_t cycleFrames() {
        // Beats per bar times 60 over the tempo is one bar in seconds. At 48000 Hz, 4 beats, tempo
        // 120 and length 1 that is 2 seconds, or 96000 frames; a fraction of a frame is dropped.
        const pattern_parameters& pattern = engine().patternParams;
        return int64_t(double(engine().kSAMPLERATE) * pattern.beatsPerBar * 60.0 / pattern.tempo *
                       pattern.patternLength);
    }
    // The "Render Pattern" dialog answered with `name`.
    void renderPatternNamed(const std::string& name) {
        // Returns with the export still running, so the caller goes on with runExport before it
        // looks at the result.
        dialogs().renderPatternAudio();
        ASSERT_NE(topAlert(), nullptr);
        ASSERT_EQ(topAlert()->alert()->title(), "Render Pattern");
        typeIntoAlert(name);
        alerts().pressReturn();
        ASSERT_TRUE(dialogs().isExporting());
    }
    // The titles come in the order press() counts them, so "Save in Export folder" in third place
    // is press(2). Without an alert the list is empty.
    std::vector<std::string> buttonsOfTopAlert() {
        std::vector<std::string> titles;
        if (auto view = topAlert())
            for (const auto& action : view->alert()->actions()) titles.push_back(action.title);
        return titles;
    }
    static fs::path exportFolder() { return files::documentsFolder() / "Export"; }
    static int64_t framesOf(const fs::path& file) {
        auto reader = audiofile::AudioFileReader::open(file);
        // A file that is missing or not readable as audio gives -1, which cannot equal a cycle's
        // length.
        return reader ? reader->info().frames : -1;
    }
};

TEST_F(ExportDialogsTest, APatternRenderShowsItsProgressAndSavesTheTypedNameCleaned) {
    renderPatternNamed("a/b");
    ASSERT_NE(layer().overlay(), nullptr);
    EXPECT_NE(scene->descendantNamed("exporting"), nullptr);
    const int panelFrames = app->panel()->frameCount();
    std::vector<double> shown;
    runExport([&] {
        // The frame that ends the export can also take the overlay away before this callback runs,
        // hence the check.
        if (layer().overlay()) shown.push_back(layer().overlay()->shownProgress());
    });
    // runExport steps one more frame after the export has ended, which accounts for the single
    // frame counted here.
    EXPECT_EQ(app->panel()->frameCount(), panelFrames + 1) << "the panel rests behind the overlay";
    // Equal neighbours count as sorted, so the bar may stand still between frames but not fall
    // back.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "the bar only grows";
    EXPECT_EQ(layer().overlay(), nullptr);
    EXPECT_EQ(scene->descendantNamed("exporting"), nullptr) << "the overlay goes with the render";

    ASSERT_NE(topAlert(), nullptr);
    EXPECT_EQ(topAlert()->alert()->title(), "Done!");
    EXPECT_EQ(buttonsOfTopAlert(), (std::vector<std::string>{"Share...", "Load into Part 1", "Save in Export folder"}));
    picture("export-done.png");
    topAlert()->press(2);
    const fs::path saved = exportFolder() / "a_b.wav";
    EXPECT_EQ(framesOf(saved), cycleFrames()) << "one loop of the pattern";
    EXPECT_TRUE(leftoverExports().empty()) << "the rendered file goes once it is saved";

    // A second render in the same window also shows that the first left the dialogs ready for
    // another.
    renderPatternNamed(" .. ");  // nothing left of it names the file
    runExport([] {});
    topAlert()->press(2);
    EXPECT_EQ(framesOf(exportFolder() / "Render.wav"), cycleFrames());
}

TEST_F(ExportDialogsTest, CancelMidRenderLeavesNoFileAndTheEnginePlaysLiveAgain) {
    renderPatternNamed("Long");
    bool tapped = false;
    runExport([&] {
        ExportJob* job = dialogs().job();
        // Waits until the render has made progress, so the cancel lands in the middle of it, and
        // taps once. The job and the overlay can each be absent in a given frame.
        if (tapped || !job || job->progress() <= 0 || !layer().overlay()) return;
        const sg::Rect cancel = layer().overlay()->cancelFrame();
        tap({cancel.midX(), cancel.midY()});
        tapped = true;
    });
    // A render that finished before the tap fails here, and is not mistaken for a cancelled one.
    ASSERT_TRUE(tapped);
    ASSERT_NE(topAlert(), nullptr);
    EXPECT_EQ(topAlert()->alert()->title(), "Render cancelled");
    EXPECT_TRUE(leftoverExports().empty());
    EXPECT_FALSE(fs::exists(exportFolder() / "Long.wav"));
    EXPECT_EQ(exportingAudio, 0);
    // A true answer opens a live block, which is closed again on the next line.
    EXPECT_TRUE(exporthandover::beginLiveBlock()) << "the audio output renders the engine again";
    exporthandover::endLiveBlock();
}

TEST_F(ExportDialogsTest, ShareCopiesIntoThePickedFolderAndAsksBeforeReplacing) {
    const fs::path target = files::documentsFolder().parent_path() / "Picked";
    fs::create_directories(target);
    // Exactly five bytes without a line end, which is the size checked after the refused
    // overwrite.
    std::ofstream(target / "Loop.wav") << "older";

    renderPatternNamed("Loop");
    runExport([] {});
    // Starts from the "Done!" alert and stops at the overwrite question, leaving the answer to the
    // caller. It can run twice because refusing the overwrite brings "Done!" back.
    const auto shareTo = [&] {
        ASSERT_EQ(topAlert()->alert()->title(), "Done!");
        topAlert()->press(0);
        ASSERT_NE(layer().picker(), nullptr);
        layer().picker()->openFolder(target);
        layer().picker()->choose();
        ASSERT_NE(topAlert(), nullptr);
        EXPECT_EQ(topAlert()->alert()->title(), "Overwrite?");
    };
    shareTo();
    topAlert()->press(1);  // "Cancel": nothing copied, the file offered again
    EXPECT_EQ(fs::file_size(target / "Loop.wav"), 5u) << "the older file stays";
    EXPECT_EQ(leftoverExports().size(), 1u);
    shareTo();
    topAlert()->press(0);  // "Overwrite"
    // The older text would have given -1, so a matching length shows that it was replaced.
    EXPECT_EQ(framesOf(target / "Loop.wav"), cycleFrames());
    EXPECT_TRUE(leftoverExports().empty()) << "a completed share deletes the rendered file";
    EXPECT_EQ(topAlert(), nullptr);
}

TEST_F(ExportDialogsTest, LoadIntoPartMakesTheRenderTheCurrentPartsSample) {
    // Parts count from 0 here and from 1 in the button's title, so part 2 is offered as "Load into
    // Part 3".
    engine().curPart = 2;
    renderPatternNamed("Bounce");
    runExport([] {});
    ASSERT_EQ(buttonsOfTopAlert().at(1), "Load into Part 3");
    topAlert()->press(1);
    const one_cached_sample* sample = engine().partRecord(2).sample;
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(engine().sampleCache->getSampleName(sample).value_or(""), "Bounce.wav");
    EXPECT_TRUE(leftoverExports().empty()) << "the part keeps its own copy";
}

TEST_F(ExportDialogsTest, ClosingThePickerDeletesTheRenderedFile) {
    renderPatternNamed("Loop");
    runExport([] {});
    topAlert()->press(0);
    ASSERT_NE(layer().picker(), nullptr);
    const sg::Rect cancel = layer().picker()->cancelFrame();
    // The button's frame is in the picker's own coordinates, while touches are dispatched in the
    // scene's.
    tap(layer().picker()->convertToScene({cancel.midX(), cancel.midY()}));
    EXPECT_EQ(layer().picker(), nullptr);
    EXPECT_TRUE(leftoverExports().empty());
}

TEST_F(ExportDialogsTest, StemsAreSharedZippedAndConfirmedAndALiveSetPickerClosedLeavesNothing) {
    // Set before the dialogs open, since both suggested names are made from it: the stems add " -
    // Stems", the live set takes it unchanged.
    engine().patternName = "Groove";
    dialogs().renderPatternStems();
    ASSERT_NE(topAlert(), nullptr);
    EXPECT_EQ(topAlert()->alert()->title(), "Render Pattern Stems");
    EXPECT_EQ(topAlert()->dialog().fieldText(), "Groove - Stems");
    alerts().pressReturn();
    runExport([] {});
    ASSERT_NE(layer().picker(), nullptr) << "the archive goes straight to the share picker";
    const fs::path target = files::documentsFolder().parent_path() / "Shared";
    fs::create_directories(target);
    layer().picker()->openFolder(target);
    layer().picker()->choose();
    EXPECT_TRUE(fs::is_regular_file(target / "Groove - Stems.zip"));
    ASSERT_NE(topAlert(), nullptr);
    EXPECT_EQ(topAlert()->alert()->title(), "Done!");
    EXPECT_EQ(topAlert()->alert()->message(), "Stems exported successfully.");
    topAlert()->press(0);
    EXPECT_TRUE(leftoverExports().empty());

    dialogs().exportLiveSet();
    EXPECT_EQ(topAlert()->alert()->title(), "Ableton Live Set Export");
    EXPECT_EQ(topAlert()->dialog().fieldText(), engine().patternName) << "the pattern name as it is";
    alerts().pressReturn();
    runExport([] {});
    ASSERT_NE(layer().picker(), nullptr);
    // Closes the picker directly, without a touch; no confirmation may follow, unlike after the
    // completed share above.
    layer().picker()->cancel();
    EXPECT_EQ(topAlert(), nullptr);
    EXPECT_TRUE(leftoverExports().empty()) << "a closed picker deletes the archive";
}

TEST_F(ExportDialogsTest, PictureOfTheNameDialogAndTheProgressOverlay) {
    const sg::Size view = scene->size();
    // A point on the first pad, away from its label: the panel as drawn.
    const sg::Point onPad{65, view.height - 540};
    // Kept by value as the reference for the later pictures, because the next call of picture()
    // destroys the renderer this one came from.
    const sg::Pixel pad = test::pixelAt(picture("export-panel.png"), onPad);
    // A dark pad would make the dimming checks below pass or fail by chance.
    ASSERT_GT(test::brightness(pad), 40) << pad;

    // The name dialog: the panel dimmed behind it, its buttons' titles in
    // their frames.
    dialogs().renderPatternAudio();
    // This reference holds until the next picture(), so the dialog's pixels are read before the
    // overlay is drawn.
    const sg::SceneRenderer& dialog = picture("export-dialog.png");
    const sg::Pixel dimmed = test::pixelAt(dialog, onPad);
    EXPECT_LT(test::brightness(dimmed), 0.6 * test::brightness(pad)) << dimmed;
    const auto alertView = topAlert();
    ASSERT_TRUE(alertView);
    for (std::size_t button : {0u, 1u}) {
        const sg::Rect frame = alertView->buttonFrame(button);
        int brightest = 0;
        // Walks the button's frame in steps of one point, in the alert's coordinates, and keeps
        // the brightest pixel. A frame without its light title would stay below the limit.
        for (double y = frame.minY(); y < frame.maxY(); y += 1)
            for (double x = frame.minX(); x < frame.maxX(); x += 1)
                brightest = std::max(brightest, int(test::brightness(test::pixelUnder(dialog, *alertView, {x, y}))));
        EXPECT_GT(brightest, 120) << "button " << button << " shows its title";
    }
    // The dialog has to go first, or its dimming would add to the overlay's shade. No export was
    // started.
    alerts().pressEscape();

    // The progress overlay: black at opacity 0.8 over the panel, a white bar
    // 333 points wide from (w / 2 - 166.5, h / 2) filled to the progress, and
    // the grey (80) cancel button at (w / 2, 0.43 h).
    ExportProgressOverlay& overlay = layer().showOverlay([] {});
    overlay.setStatus("Rendering Audio...");
    overlay.setProgress(0.4f);
    // Half a second of scene time at 60 frames a second.
    for (int i = 0; i < 30; ++i) frame();
    const sg::SceneRenderer& progress = picture("export-progress.png");
    const sg::Pixel shaded = test::pixelAt(progress, onPad);
    // Black at 0.8 leaves a fifth of the panel: a channel of 200 becomes 40, give or take 6.
    EXPECT_LE(test::channelDistance(shaded, test::over(sg::Color::black(), 0.8, pad)), 6) << shaded;
    const double barLeft = view.width / 2 - 166.5;
    // At progress 0.4 the fill ends 133.2 points into the bar. The probes lie at 99.9 and 199.8
    // points, one on each side of that edge.
    const sg::Pixel filled = test::pixelAt(progress, {barLeft + 333 * 0.3, view.height / 2});
    const sg::Pixel unfilled = test::pixelAt(progress, {barLeft + 333 * 0.6, view.height / 2});
    EXPECT_GT(test::brightness(filled), 190) << filled;
    EXPECT_LT(test::brightness(unfilled), 110) << unfilled;
    const sg::Pixel button = test::pixelAt(progress, {view.width / 2 - 45, view.height * 0.43});
    // Grey 80 at 0.8 is 64, so values from 44 to 84 pass.
    EXPECT_NEAR(test::brightness(button), 0.8 * 80, 20) << button;
    layer().hideOverlay();

    const fs::path folder = files::documentsFolder();
    // Gives the picker some folders to list in the picture.
    for (const char* name : {"Export", "Live Sets", "Stems"}) fs::create_directories(folder / name);
    layer().presentPicker(
        {.kind = PanelDocumentPicker::Kind::Folder, .startFolder = folder, .chooseTitle = "Save Here"}, nullptr,
        nullptr);
    picture("share-picker.png");
}

// An export clears the cancel when it starts; one asked for before that is
// not lost.
TEST(ExportJobTest, ACancelBeforeTheExportStartsStillStopsIt) {
    // Holds the export back until cancel() has been called; otherwise it could start first and the
    // early cancel would go untested. Declared before the job, so it outlives it.
    std::atomic<bool> go{false};
    ExportJob job([&](ExportControl& control) {
        while (!go.load()) std::this_thread::yield();
        // Clears the flag as a starting export does, so the request made earlier has to reach
        // cancelled() by another way.
        control.cancelRequested = false;
        ExportResult result;
        // The bound lets the loop run out if the cancel is lost, where an endless one would hang
        // the test.
        for (int block = 0; block < 1'000'000 && !control.cancelled(); ++block) control.progress(0);
        if (control.cancelled()) result.outcome = ExportResult::Outcome::Cancelled;
        return result;
    });
    job.cancel();
    go.store(true);
    EXPECT_EQ(job.takeResult().outcome, ExportResult::Outcome::Cancelled);
}

// Uses the base fixture directly, since its app must not start before the test has laid out the
// left-over files.
class StartUpTest : public test::DialogsTest {};

TEST_F(StartUpTest, WorkFoldersACrashLeftAreRemovedAtStart) {
    const fs::path left = ExportStaging::exportsFolder() / "render-Ab12Cd";
    fs::create_directories(left / "stems");
    // A file inside a subfolder means the folder must be removed with its contents; removing an
    // empty directory would not do.
    std::ofstream(left / "stems" / "Track 01.wav") << "partial";
    startApp();
    EXPECT_FALSE(fs::exists(left));
}

}  // namespace
}  // namespace tonvaro
