#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/QBMFX.h"
#include "engine/render/QBSFX.h"
#include "tests/engine/render/RenderSession.h"
#include "tests/support/AllocationCounter.h"

namespace tonvaro {
namespace {

// The master and send effects as the block renderer runs them: two parts
// feed both, and every type of each is selected, retimed, pressed, moved and
// released between spans, as parameter changes arrive on the render thread.
TEST(EffectsInTheRenderPath, EveryTypeRendersWithoutAllocating) {
    test::RenderSession s;
    QBDSP& e = s.e();
    for (int p : {0, 3}) e.partRecord(p).sendAmount = 0.5f;
    e.setParameter(1032, 0.8f, 0);  // send level
    auto feedParts = [&](uint64_t) {
        test::chargePart(e, 0, 0.5f);
        test::chargePart(e, 3, -0.3f);
    };
    s.render(512, 512, feedParts);

    bool finite = true;
    float loudest = 0;
    auto checkOutput = [&](uint64_t done) {
        feedParts(done);
        for (int i = 0; i < 512; ++i) {
            const Stereo32 f = e.outputBus[0][i];
            finite = finite && std::isfinite(f.left) && std::isfinite(f.right);
            loudest = std::max({loudest, std::fabs(f.left), std::fabs(f.right)});
        }
    };
    test::AllocationCounter allocations;
    for (int type = 1; type < kMfxTypeCount; ++type) {
        e.setParameter(1025, float(type), 0);
        e.setParameter(1030, float(1 + type % (kSfxTypeCount - 1)), 0);
        e.setParameter(1031, 0.5f, 0);
        e.setParameter(1036, float(type % 4), 0);  // a new beat grid retimes both effects
        e.setParameter(1028, 0.6f, 0);
        e.setParameter(1029, 0.6f, 0);
        e.setParameter(1027, 1.0f, 0);
        s.render(4 * 512, 512, checkOutput);
        e.setParameter(1028, 0.1f, 0);
        s.render(2 * 512, 512, checkOutput);
        e.setParameter(1027, 0.0f, 0);
        s.render(2 * 512, 512, checkOutput);
    }
    EXPECT_EQ(allocations.count(), 0u);
    EXPECT_TRUE(finite);
    EXPECT_GT(loudest, 0.0f);
}

}  // namespace
}  // namespace tonvaro
