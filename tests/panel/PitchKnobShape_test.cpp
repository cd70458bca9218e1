#include <gtest/gtest.h>

#include "panel/PitchKnobShape.h"

namespace tonvaro::test {
namespace {

TEST(PitchKnobShape, FinerAroundTheCentreAndInvertible) {
    EXPECT_NEAR(pitchKnobShape(0.5f), 0.5f, 1e-6);
    EXPECT_EQ(pitchKnobShape(0.0f), 0.0f);
    EXPECT_EQ(pitchKnobShape(1.0f), 1.0f);
    // A step of the knob moves the value less near the centre than near the ends.
    EXPECT_LT(pitchKnobShape(0.55f) - pitchKnobShape(0.5f), pitchKnobShape(0.95f) - pitchKnobShape(0.9f));
    for (float v : {0.05f, 0.3f, 0.5f, 0.62f, 0.95f}) EXPECT_NEAR(pitchKnobShape(pitchKnobInverseShape(v)), v, 1e-5);
}

}  // namespace
}  // namespace tonvaro::test
