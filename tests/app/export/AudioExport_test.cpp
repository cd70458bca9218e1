#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/export/AudioExport.h"
#include "app/export/ChainLength.h"
#include "engine/store/SongList.h"
#include "tests/app/export/ExportFixture.h"

// The offline render of a pattern, a chain or a song to a WAV file.
namespace tonvaro {
namespace {

namespace fs = std::filesystem;

class AudioExportTest : public test::ExportTest {};

TEST_F(AudioExportTest, TwoBarsAt120BpmRenderTo176400FramesOfTheRenderQuality) {
    patternWithParts(2, 120, 2);
    app->globals.SExportFormat = 0;  // "16 bit"
    const int32_t before = app->patternNumber;
    ExportResult result = exportAudioToFile(*app, control, {256, 1, "Loop.wav"});
    ASSERT_TRUE(result.done()) << result.error;
    EXPECT_EQ(result.file.filename(), "Loop.wav");
    EXPECT_FALSE(result.chain);
    const Audio audio = readAudio(result.file);
    EXPECT_EQ(audio.info.frames, 176'400);
    EXPECT_EQ(audio.info.channels, 2);
    EXPECT_EQ(audio.info.sampleRate, 44100);
    EXPECT_TRUE(audible(audio.samples));
    EXPECT_EQ(fs::file_size(result.file), 46u + 176'400u * 4) << "16-bit stereo";

    EXPECT_EQ(exportingAudio, 0) << "the engine is handed back";
    EXPECT_EQ(app->playMode & 1, 0);
    EXPECT_EQ(app->patternNumber, before);
    const fs::path folder = result.file.parent_path();
    result.staging.reset();
    EXPECT_FALSE(fs::exists(folder)) << "the work folder goes with the result";
}

TEST_F(AudioExportTest, ChainRendersWriteEveryCycleAndEachRenderHasItsOwnFolder) {
    patternWithParts(1, 120, 1);
    app->globals.SExportFormat = 1;  // "24 bit"
    ExportResult first = exportAudioToFile(*app, control, {128, 3, "Chain.wav"});
    ExportResult second = exportAudioToFile(*app, control, {128, 1, "Chain.wav"});
    ASSERT_TRUE(first.done() && second.done()) << first.error << second.error;
    EXPECT_TRUE(first.chain);
    EXPECT_NE(first.file.parent_path(), second.file.parent_path());
    EXPECT_EQ(readAudio(first.file).info.frames, 3 * 88'200);
    EXPECT_EQ(readAudio(second.file).info.frames, 88'200);
    EXPECT_EQ(fs::file_size(second.file), 46u + 88'200u * 6) << "24-bit stereo";
}

TEST_F(AudioExportTest, CancellingOrAFailingWriteLeavesNoFileBehind) {
    patternWithParts(2, 120, 2);
    float lastProgress = -1;
    control.onProgress = [&](float progress) {
        lastProgress = progress;
        if (progress > 0.5f) control.cancel();
    };
    ExportResult cancelled = exportAudioToFile(*app, control, {256, 1, "Loop.wav"});
    EXPECT_EQ(cancelled.outcome, ExportResult::Outcome::Cancelled);
    EXPECT_GT(lastProgress, 0.5f);
    EXPECT_LT(lastProgress, 1.0f);
    EXPECT_TRUE(leftoverExports().empty());
    EXPECT_EQ(exportingAudio, 0);

    control.onProgress = nullptr;
    app->globals.SExportFormat = 3;  // no such sample format
    ExportResult failed = exportAudioToFile(*app, control, {256, 1, "Loop.wav"});
    EXPECT_EQ(failed.outcome, ExportResult::Outcome::Failed);
    EXPECT_TRUE(leftoverExports().empty());

    app->globals.SExportFormat = 0;
    for (const char* name : {"", "..", "  ", "."}) {
        ExportResult refused = exportAudioToFile(*app, control, {256, 1, name});
        EXPECT_EQ(refused.outcome, ExportResult::Outcome::Failed) << "'" << name << "'";
        EXPECT_FALSE(refused.error.empty());
    }
    EXPECT_TRUE(leftoverExports().empty());
}

TEST_F(AudioExportTest, ASongRenderLastsAsLongAsItsPositions) {
    patternWithParts(2, 120, 1);
    ASSERT_TRUE(app->savePattern(0));
    patternWithParts(1, 120, 1);
    ASSERT_TRUE(app->savePattern(1));
    // Position 1: pattern 0 for bars 1-2; position 2: pattern 1 for bar 1.
    const plist::Dictionary first{{"#", int64_t(0)}, {"S", int64_t(1)}, {"E", int64_t(2)}, {"M", int64_t(0)}};
    const plist::Dictionary second{{"#", int64_t(1)}, {"S", int64_t(1)}, {"E", int64_t(1)}, {"M", int64_t(0)}};
    Songs().assign(plist::Array{plist::Dictionary{
        {"FILE", "s.plist"}, {"NAME", "Song"}, {"GTMP", int64_t(0)}, {"LIST", plist::Array{first, second}}}});
    app->currentSong = 0;
    app->globals.SSongMode = 1;
    EXPECT_EQ(chainLengthFromCurrentPattern(*app), 1);

    std::vector<float> progress;
    control.onProgress = [&](float p) { progress.push_back(p); };
    ExportResult result = exportAudioToFile(*app, control, {256, 1, "Song.wav"});
    ASSERT_TRUE(result.done()) << result.error;
    EXPECT_TRUE(result.chain);
    // Three bars of 4 beats at 120 BPM, less the dropped start, and up to a
    // block more: the block in which the song ends belongs to it.
    const int64_t threeBars = 3 * 88'200;
    const int64_t frames = readAudio(result.file).info.frames;
    EXPECT_GE(frames, threeBars - 31);
    EXPECT_LE(frames, threeBars - 31 + 256);
    ASSERT_FALSE(progress.empty());
    EXPECT_LE(*std::max_element(progress.begin(), progress.end()), 1.0f);
    EXPECT_GT(*std::max_element(progress.begin(), progress.end()), 0.6f);
}

TEST_F(AudioExportTest, ALongSongIsWrittenInPiecesWithoutLosingAFrame) {
    patternWithParts(1, 120, 1);
    ASSERT_TRUE(app->savePattern(0));
    // Twelve bars: more than twice what the render collects before writing.
    const plist::Dictionary position{{"#", int64_t(0)}, {"S", int64_t(1)}, {"E", int64_t(12)}, {"M", int64_t(0)}};
    Songs().assign(plist::Array{plist::Dictionary{
        {"FILE", "s.plist"}, {"NAME", "Song"}, {"GTMP", int64_t(0)}, {"LIST", plist::Array{position}}}});
    app->currentSong = 0;
    app->globals.SSongMode = 1;
    app->globals.SLimiter = 1;
    ExportResult result = exportAudioToFile(*app, control, {512, 1, "Song.wav"});
    ASSERT_TRUE(result.done()) << result.error;
    const int64_t frames = readAudio(result.file).info.frames;
    EXPECT_GE(frames, 12 * 88'200 - 95);
    EXPECT_LE(frames, 12 * 88'200 - 95 + 512);
}

TEST_F(AudioExportTest, ChainLengthFollowsStoredChainsUntilTheyComeBack) {
    auto store = [](int32_t code, const char* key, float value) {
        TAVItem* item = QBPatterns->itemForKey(code, key);
        if (!item) item = QBPatterns->addNewItemToPreset(code, key);
        ASSERT_NE(item, nullptr);
        TAVPresetManager::modifyItem(*item, TAVItem::kInteger, int64_t(value), value, nullptr, nullptr);
    };
    loadAndSwitch(*app, 4);
    app->patternParams.chainRepeat = 2;
    app->patternParams.chainTo = 7;
    store(7, "XCHR", 3);
    store(7, "XCHT", 4);
    EXPECT_EQ(chainLengthFromCurrentPattern(*app), 5) << "4 (2 passes) -> 7 (3 passes) -> back to 4";

    store(7, "XCHT", -3);  // on to the next slot, 8, which has no chain
    EXPECT_EQ(chainLengthFromCurrentPattern(*app), 2 + 3 + 1);
    app->patternParams.chainTo = -2;  // the chain stops here
    EXPECT_EQ(chainLengthFromCurrentPattern(*app), 2);
    app->globals.SSongMode = 1;
    EXPECT_EQ(chainLengthFromCurrentPattern(*app), 1);
}

}  // namespace
}  // namespace tonvaro
