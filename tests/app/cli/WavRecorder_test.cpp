#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "app/cli/WavRecorder.h"
#include "tests/app/cli/AppRun.h"
#include "platform/files/ScratchDataRoot.h"

// The recorder as the audio thread feeds it: blocks into its ring, the
// writer thread to the file.
namespace tonvaro {
namespace {

constexpr double kRate = 48000;
constexpr uint32_t kBlock = 4096;

// Hands `frames` frames of `level` to the recorder in device blocks.
void play(WavRecorder& recorder, uint64_t frames, float level) {
    std::vector<float> left(kBlock, level), right(kBlock, level);
    float* channels[] = {left.data(), right.data()};
    for (uint64_t done = 0; done < frames; done += kBlock) recorder.played({channels, kBlock, 0});
}

void waitUntilWritten(const WavRecorder& recorder, uint64_t frames) {
    for (int i = 0; i < 2000 && recorder.framesWritten() < frames; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// A writer that falls behind loses blocks, not time: the frames the full
// ring could not take are silence in the file, and what follows is in its
// place.
TEST(WavRecorder, FramesTheFullRingLostAreSilenceAndTheFileKeepsTime) {
    files::ScratchDataRoot root;
    const auto path = root.path() / "behind.wav";
    std::string error;
    auto recorder = WavRecorder::open(path, kRate, &error);
    ASSERT_TRUE(recorder) << error;
    // The writer not yet started: the ring fills, and the rest is lost.
    const uint64_t before = 150 * kBlock;
    play(*recorder, before, 0.5f);
    const uint64_t lost = recorder->takeLostFrames();
    ASSERT_GT(lost, 0u);
    ASSERT_LT(lost, before);
    ASSERT_TRUE(recorder->start(kRate, std::nullopt, &error)) << error;
    waitUntilWritten(*recorder, before - lost);
    play(*recorder, kBlock, 0.25f);
    ASSERT_TRUE(recorder->finish(&error)) << error;

    const auto wav = test::StereoWav::read(path);
    ASSERT_EQ(wav.frames(), before + kBlock);
    EXPECT_EQ(wav.samples[0], 0.5f);
    EXPECT_EQ(wav.samples[2 * (before - lost) - 1], 0.5f);
    EXPECT_EQ(wav.samples[2 * (before - lost)], 0.0f);
    EXPECT_EQ(wav.samples[2 * before - 1], 0.0f);
    EXPECT_EQ(wav.samples[2 * before], 0.25f);
    EXPECT_EQ(wav.samples.back(), 0.25f);
}

// A timed run's file has exactly its frames, and the rate the device granted.
TEST(WavRecorder, StopsAtTheLimitAtTheGrantedRate) {
    files::ScratchDataRoot root;
    const auto path = root.path() / "timed.wav";
    std::string error;
    auto recorder = WavRecorder::open(path, kRate, &error);
    ASSERT_TRUE(recorder) << error;
    ASSERT_TRUE(recorder->start(44100, 10000, &error)) << error;
    play(*recorder, 4 * kBlock, 0.5f);
    ASSERT_TRUE(recorder->finish(&error)) << error;
    const auto wav = test::StereoWav::read(path);
    EXPECT_EQ(wav.sampleRate, 44100);
    EXPECT_EQ(wav.frames(), 10000u);
}

// Dropped unfinished, the recorder leaves nothing beside the path.
TEST(WavRecorder, AnUnfinishedRecordingLeavesNoFile) {
    files::ScratchDataRoot root;
    const auto folder = root.path() / "out";
    std::filesystem::create_directories(folder);
    std::string error;
    auto recorder = WavRecorder::open(folder / "x.wav", kRate, &error);
    ASSERT_TRUE(recorder) << error;
    ASSERT_TRUE(recorder->start(kRate, std::nullopt, &error)) << error;
    play(*recorder, kBlock, 0.5f);
    recorder.reset();
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
}  // namespace tonvaro
