#include <atomic>
#include <latch>
#include <thread>

#include "tests/engine/store/FirstStartFixture.h"

namespace tonvaro::test {
namespace {

// Two engines of one process starting together: one installs, the other
// waits for it and finds the mark.
TEST_F(FirstStartTest, OfTwoEnginesStartingTogetherOnlyOneInstalls) {
    SampleCache first, second;
    const std::set<std::string> before = poolSampleFiles();
    std::latch start(2);
    std::atomic<int> installs{0};
    auto startUp = [&](SampleCache& pool) {
        start.arrive_and_wait();
        if (firststart::installDemoContentOnce(pool)) installs.fetch_add(1);
    };
    std::thread a(startUp, std::ref(first));
    std::thread b(startUp, std::ref(second));
    a.join();
    b.join();

    EXPECT_EQ(installs.load(), 1);
    EXPECT_TRUE(firstStartMarked());
    EXPECT_EQ(poolSampleFiles().size(), before.size() + 4);
    EXPECT_EQ(sampleEntries(), poolSampleFiles().size());
}

}  // namespace
}  // namespace tonvaro::test
