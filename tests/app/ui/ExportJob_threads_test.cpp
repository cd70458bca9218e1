#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "app/ui/dialogs/ExportJob.h"
#include "tests/app/engine/AppAudioFixture.h"

// An export on its own thread while the main thread draws its progress and
// the audio thread keeps asking for blocks: under ThreadSanitizer this shows
// the progress, the status line, the cancel and the result are handed over
// without a race.
namespace tonvaro {
namespace {

using namespace std::chrono_literals;

class ExportJobThreadsTest : public test::AppAudioTest {};

TEST_F(ExportJobThreadsTest, TheMainThreadFollowsAndCancelsAnExportWhileAudioRuns) {
    std::atomic<bool> running{true};
    std::thread audioThread([&] {
        while (running.load()) renderBlock();
    });
    ExportJob job([this](ExportControl& control) {
        return exportAudioToFile(engine(), control, {256, 64, "Long.wav"});
    });
    std::string lastStatus;
    float lastProgress = 0;
    for (auto waited = 0ms; !job.finished() && waited < 60s; waited += 1ms) {
        if (const char* status = job.status()) lastStatus = status;
        lastProgress = job.progress();
        if (lastProgress > 0) job.cancel();
        std::this_thread::sleep_for(1ms);
    }
    const ExportResult result = job.takeResult();
    running.store(false);
    audioThread.join();
    EXPECT_EQ(result.outcome, ExportResult::Outcome::Cancelled);
    EXPECT_EQ(lastStatus, "Rendering Audio...");
    EXPECT_GT(lastProgress, 0);
}

}  // namespace
}  // namespace tonvaro
