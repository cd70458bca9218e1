/*
 * Renders patterns to one WAV file per part and checks the files' names, lengths and sound. A
 * single loop and a chain of several cycles are both covered, because they treat silent parts
 * differently. The second number in the render settings is the count of cycles, the first the
 * block size. Cancelling and the zipped export are tested with the fixture's shared control.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "app/export/StemsExport.h"
#include "platform/zip/Zip.h"
#include "tests/app/export/ExportFixture.h"

// The stems render: one file per part that plays, named after the part.
namespace tonvaro {
namespace {

namespace fs = std::filesystem;

class StemsExportTest : public test::ExportTest {
protected:
    static std::vector<std::string> names(const fs::path& folder) {
        std::vector<std::string> found;
        // The names begin with the two-digit part number, so sorting them puts the stems in part
        // order.
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename());
        std::sort(found.begin(), found.end());
        return found;
    }
    void label(int part, const char* text) {
        char* field = app->partRecord(part).label;
        // Clearing the whole field and copying at most its size less one keeps the label
        // terminated; longer text is cut off.
        std::memset(field, 0, sizeof app->partRecord(part).label);
        std::strncpy(field, text, sizeof app->partRecord(part).label - 1);
    }
};

TEST_F(StemsExportTest, StemsAreNamedAfterTheLabelTheSampleOrTheSound) {
    label(0, "KICK");
    label(1, "a/b:c?");
    app->partRecord(4).partType = 0xFFFF;  // a sample part without a sample
    app->partRecord(6).partType = 0xFF00;  // a wavetable part without one
    // Part indexes start at 0 but file names at 01. The label of part 1 is cleaned before use, as
    // '/' cannot stand in a file name.
    EXPECT_EQ(stemFilenameForPart(*app, 0), "01 - KICK.wav");
    EXPECT_EQ(stemFilenameForPart(*app, 1), "02 - a_bc.wav");
    EXPECT_EQ(stemFilenameForPart(*app, 4), "05 - Not found.wav");
    EXPECT_EQ(stemFilenameForPart(*app, 6), "07 - Not found.wav");
}

TEST_F(StemsExportTest, ALoopGivesAStemPerPlayingPartWithItsLastFramesFadedOut) {
    patternWithParts(3, 128, 1);
    // Has to follow patternWithParts, which unmutes every part.
    app->partRecord(2).muted = 1;
    label(0, "KICK");
    label(1, "SNARE");
    const fs::path folder = root.path() / "stems";
    std::string error;
    ASSERT_EQ(renderStems(*app, control, {256, 1}, folder, &error), StemsRender::Done) << error;
    EXPECT_EQ(names(folder), (std::vector<std::string>{"01 - KICK.wav", "02 - SNARE.wav"}))
        << "muted parts and parts without notes give no stem";
    // 82687.5 frames, truncated to 82687.
    const int64_t loop = int64_t(44100 * 1.875);
    for (const std::string& name : names(folder)) {
        const Audio audio = readAudio(folder / name);
        EXPECT_EQ(audio.info.frames, loop) << name;
        EXPECT_TRUE(audible(audio.samples)) << name;
        // One sample per channel from the end, so the check covers the last frame whether the stem
        // is mono or stereo.
        const auto last = audio.samples.end() - audio.info.channels;
        EXPECT_TRUE(std::all_of(last, audio.samples.end(), [](float x) { return std::abs(x) <= 1.0f / 16; }))
            << name << ": the last frame is at a 16th of its level";
    }
    EXPECT_EQ(exportingAudio, 0);
    for (float* stem : app->stemsData) EXPECT_EQ(stem, nullptr) << "the stem buffers are freed";
}

TEST_F(StemsExportTest, LargeBlocksNeverOverrunTheStemBuffers) {
    // The render writes whole blocks into the stem buffers: with the largest
    // block the buffers must still hold the cycle's last one (checked by the
    // address sanitizer).
    patternWithParts(2, 999, 1);
    std::string error;
    // A bar at 999 BPM is 10594 frames: two blocks of 4100 fall short and a third reaches 12300,
    // well past the end of the cycle.
    EXPECT_EQ(renderStems(*app, control, {4100, 1}, root.path() / "one", &error), StemsRender::Done) << error;
    EXPECT_EQ(renderStems(*app, control, {4100, 3}, root.path() / "chain", &error), StemsRender::Done) << error;
    // The cast comes before the multiplication because each cycle is cut to whole frames: 3 *
    // 10594 = 31782, where truncating the total would give 31783.
    EXPECT_EQ(readAudio(root.path() / "chain" / stemFilenameForPart(*app, 0)).info.frames,
              3 * int64_t(44100 * 4 * 60.0 / 999));
}

TEST_F(StemsExportTest, ChainStemsDropSilentPartsAndCancellingLeavesNothing) {
    patternWithParts(2, 120, 1);
    // Part 3 has a step on but no note in it: it gets a buffer and stays silent.
    app->partRecord(2).notes[0].on = true;
    const fs::path folder = root.path() / "chain";
    ASSERT_EQ(renderStems(*app, control, {256, 2}, folder), StemsRender::Done);
    const std::vector<std::string> chainStems = names(folder);
    // The chain drops the third part, which stayed silent; the single loop at the end of this test
    // keeps it.
    EXPECT_EQ(chainStems.size(), 2u);
    EXPECT_EQ(readAudio(folder / chainStems[0]).info.channels, 2) << "chain stems are stereo";

    // Waits until progress has passed 0.3, so that the cancel arrives while work is under way.
    control.onProgress = [&](float p) {
        if (p > 0.3f) control.cancel();
    };
    ExportResult cancelled = exportStems(*app, control, {256, 1}, "Beat");
    EXPECT_EQ(cancelled.outcome, ExportResult::Outcome::Cancelled);
    EXPECT_TRUE(leftoverExports().empty());

    // Without this the callback would cancel the next export as well. The control itself can be
    // used again after a cancel.
    control.onProgress = nullptr;
    ExportResult zipped = exportStems(*app, control, {256, 1}, "Beat");
    ASSERT_TRUE(zipped.done()) << zipped.error;
    EXPECT_EQ(zipped.file.filename(), "Beat.zip");
    const fs::path unzipped = root.path() / "unzipped";
    ASSERT_TRUE(zip::unzipInto(zipped.file, unzipped));
    EXPECT_EQ(names(unzipped).size(), 3u) << "a single loop keeps the silent part";
}

}  // namespace
}  // namespace tonvaro
