#include "panel/PadVelocity.h"

#include <gtest/gtest.h>

#include "engine/core/QBDSP.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro {
namespace {

TEST(PadVelocity, FollowsThePartsPadVelocitySetting) {
    struct Case {
        int32_t velopads;
        double x, y;
        int32_t velocity;
    };
    const Case cases[] = {
        {0, 0.9, 0.9, 96},   {1, 0.3, 0.5, 63},  {1, 0.3, 1.0, 127}, {1, 0.3, 0.0, 0},
        {2, 0.5, 0.5, 127},  {2, 0.6, 0.5, 127}, {2, 0.5, 0.4, 127}, {2, 0.5, 1.0, 25},
        {2, 0.0, 0.0, 0},    {2, 1.0, 1.0, 0},   {7, 0.5, 0.5, 96},
    };
    files::ScratchDataRoot root;
    auto engine = QBDSP::create();
    one_part_param& part = engine->partRecord(4);
    part.velocity = 96;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.velopads << " at " << c.x << ", " << c.y);
        part.velopads = c.velopads;
        EXPECT_EQ(padVelocity(*engine, 4, c.x, c.y), c.velocity);
    }
}

}  // namespace
}  // namespace tonvaro
