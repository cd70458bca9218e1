#include "platform/ui/MainThreadQueue.h"

#include <gtest/gtest.h>

// The main thread's queue is bounded: a poster that outruns the main thread
// loses the tasks beyond the capacity, and the next drain says how many.
namespace tonvaro::ui {
namespace {

TEST(MainThreadQueue, TasksBeyondTheCapacityAreDroppedAndTheDrainSaysHowMany) {
    MainThreadQueue queue;
    size_t ran = 0;
    for (size_t i = 0; i < MainThreadQueue::kCapacity; ++i) ASSERT_TRUE(queue.post([&] { ++ran; }));
    EXPECT_FALSE(queue.post([&] { ++ran; }));
    EXPECT_FALSE(queue.post([&] { ++ran; }));
    EXPECT_EQ(queue.dropped(), 2u);

    testing::internal::CaptureStderr();
    EXPECT_EQ(queue.drain(), MainThreadQueue::kCapacity);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("2 tasks posted to it were dropped"), std::string::npos) << said;
    EXPECT_EQ(ran, MainThreadQueue::kCapacity);
    EXPECT_EQ(queue.dropped(), 0u);
    EXPECT_TRUE(queue.post([&] { ++ran; })) << "room again once drained";
}

}  // namespace
}  // namespace tonvaro::ui
