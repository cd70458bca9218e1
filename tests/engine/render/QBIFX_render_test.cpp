#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/QBIFX.h"
#include "tests/engine/render/RenderSession.h"
#include "tests/support/AllocationCounter.h"

namespace tonvaro {
namespace {

using test::RenderSession;

// Part parameters of the insert effect, the modulator and the Haas delay.
constexpr QBParam kModType = 16, kModDepth = 18, kIfxType = 19, kIfxOn = 20, kIfxEdit = 21, kHaasDelay = 45;

QBParam partAddress(int part, QBParam parameter) { return QBParam(part * 64) + parameter; }

bool busIsFinite(const QBDSP& e) {
    for (const Stereo32& frame : e.outputBus[0]) {
        if (!std::isfinite(frame.left) || !std::isfinite(frame.right)) return false;
    }
    return true;
}

// Every insert type over three rounds of 16 parts, each part with a Haas
// delay, half of them with their edit modulated and all edits turned while
// playing, the limiter on: the render path allocates nothing.
TEST(InsertEffectRender, EveryEffectRendersWithoutAllocating) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        RenderSession s;
        QBDSP& e = s.e();
        e.globals.SLimiter = 1;
        for (int p = 0; p < kParts; ++p) {
            e.setParameter(partAddress(p, kIfxType), float(1 + (p + 16 * round) % 33), 0);
            e.setParameter(partAddress(p, kIfxOn), 1, 0);
            e.setParameter(partAddress(p, kIfxEdit), 0.3f, 0);
            e.setParameter(partAddress(p, kHaasDelay), float(p % 2 ? 5 * p : -7 * p - 1), 0);
            if (p % 2) e.setParameter(partAddress(p, kModType), float(1 + 3 * 6 + 5), 0);  // "IFX ← LFO BPM"
            if (p % 2) e.setParameter(partAddress(p, kModDepth), 0.8f, 0);
            test::chargePart(e, p, 0.7f);
        }
        test::AllocationCounter allocations;
        s.render(24000, 512);
        for (int p = 0; p < kParts; ++p) e.setParameter(partAddress(p, kIfxEdit), 0.9f, 0);
        s.render(24000, 4100);
        EXPECT_EQ(allocations.count(), 0u);
        EXPECT_TRUE(busIsFinite(e));
    }
}

// The renderer ramps each part's edit before its effect runs, so types that
// read the ramp (here the Decimator's hold) follow "Insert FX Edit".
TEST(InsertEffectRender, TheRendererRampsTheEdit) {
    RenderSession s;
    QBDSP& e = s.e();
    e.setParameter(partAddress(3, kIfxType), 3, 0);
    e.setParameter(partAddress(3, kIfxOn), 1, 0);
    e.setParameter(partAddress(3, kIfxEdit), 1.0f, 0);
    test::chargePart(e, 3, 0.5f);
    s.render(2048, 512);
    const QBIFX& fx = *e.partRecord(3).insertFX;
    EXPECT_EQ(fx.editCurrent, 1.0f);
    EXPECT_EQ(fx.editPoints[e.iEU], 1.0f);
    EXPECT_EQ(fx.holdLength, 44);
}

}  // namespace
}  // namespace tonvaro
