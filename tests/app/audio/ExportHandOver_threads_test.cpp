#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/export/AudioExport.h"
#include "app/export/ExportControl.h"
#include "engine/render/ExportHandOver.h"
#include "tests/app/engine/AppAudioFixture.h"

// An offline export takes the engine from a running audio thread and gives
// it back: under ThreadSanitizer this shows the two never render it at once.
namespace tonvaro {
namespace {

using namespace std::chrono_literals;

class ExportHandOverTest : public test::AppAudioTest {};

TEST_F(ExportHandOverTest, AnExportTakesTheEngineFromTheAudioThreadAndGivesItBack) {
    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::thread audioThread([&] {
        while (running.load()) {
            renderBlock();
            blocks.fetch_add(1);
        }
    });
    auto waitForBlocks = [&](int count) {
        for (auto waited = 0ms; waited < 10s && blocks.load() < count; waited += 1ms) std::this_thread::sleep_for(1ms);
    };
    waitForBlocks(20);

    ExportControl control;
    const ExportResult result = exportAudioToFile(engine(), control, {256, 1, "Handover.wav"});
    EXPECT_TRUE(result.done()) << result.error;
    EXPECT_EQ(exportingAudio, 0);
    waitForBlocks(blocks.load() + 20);  // the audio thread renders the engine again
    running.store(false);
    audioThread.join();
    EXPECT_TRUE(exporthandover::beginLiveBlock());
    exporthandover::endLiveBlock();
}

}  // namespace
}  // namespace tonvaro
