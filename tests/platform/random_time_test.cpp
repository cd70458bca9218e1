#include <gtest/gtest.h>

#include <array>

#include "platform/random/Random.h"
#include "platform/time/HostTime.h"
#include "tests/support/AllocationCounter.h"

namespace tonvaro {

TEST(Random, SameSeedGivesSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint32_t x = a.next32();
        EXPECT_EQ(x, b.next32());
        differs |= x != c.next32();
    }
    EXPECT_TRUE(differs);
}

TEST(Random, RangesAndUniformity) {
    Random r(7);
    test::AllocationCounter allocations;
    std::array<int, 10> histogram{};
    for (int i = 0; i < 100000; ++i) {
        int32_t v = r.random31();
        ASSERT_GE(v, 0);
        uint32_t u = r.uniform(10);
        ASSERT_LT(u, 10u);
        ++histogram[u];
    }
    EXPECT_EQ(allocations.count(), 0u);
    for (int count : histogram) {
        EXPECT_NEAR(count, 10000, 500);
    }
    EXPECT_EQ(r.uniform(0), 0u);
    EXPECT_EQ(r.uniform(1), 0u);
}

TEST(HostTime, MonotonicTicksAndAbsoluteTime) {
    uint64_t a = hosttime::now();
    uint64_t b = hosttime::now();
    EXPECT_LE(a, b);
    EXPECT_EQ(hosttime::secondsToHostTime(), 1e9);
    // 2020-01-01 is 599 616 000 s after the reference date.
    EXPECT_GT(hosttime::absoluteTime(), 599616000.0);
}

}  // namespace tonvaro
