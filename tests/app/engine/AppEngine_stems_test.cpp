#include <gtest/gtest.h>

#include "tests/app/engine/AppAudioFixture.h"

// The stems export's buffers: none for a part that cannot play, stereo for a
// part that pans, mono otherwise.
namespace tonvaro {
namespace {

class AppStemsTest : public test::AppAudioTest {
protected:
    one_part_param& part(int p) { return engine().partRecord(p); }
    void TearDown() override { engine().freeStems(); }
};

TEST_F(AppStemsTest, EachPartGetsTheBufferItsSoundNeeds) {
    for (int p = 0; p < kParts; ++p) {
        for (one_note& step : part(p).notes) step.on = false;
        part(p).muted = 0;
        part(p).partParameterValues[6] = 0.0f;
    }
    part(1).notes[3].on = true;                                     // plays, centred: mono
    part(2).notes[0].on = true, part(2).partParameterValues[6] = 0.3f;  // pans: stereo
    part(3).notes[0].on = true, part(3).modType = 10;               // a pan modulator: stereo
    part(4).notes[0].on = true, part(4).muted = 1;                  // muted: nothing
    engine().allocateStems(1000, false);
    const int32_t expected[kParts] = {0, 1, 2, 2, 0};
    for (int p = 0; p < kParts; ++p) {
        EXPECT_EQ(engine().stemsChannels[p], expected[p]) << "part " << p;
        EXPECT_EQ(engine().stemsData[p] != nullptr, expected[p] != 0) << "part " << p;
    }
    engine().allocateStems(1000, true);
    for (int p = 0; p < kParts; ++p) EXPECT_EQ(engine().stemsChannels[p], 2) << "all stereo, part " << p;
}

TEST_F(AppStemsTest, ShiftingDropsFramesFromTheFrontAndFreeingForgetsThem) {
    engine().allocateStems(8, true);
    float* stem = engine().stemsData[0];
    for (int i = 0; i < 16; ++i) stem[i] = float(i);
    engine().stemsPointer = 8;
    engine().shiftStems(3);
    EXPECT_EQ(engine().stemsPointer, 5);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(stem[i], float(i + 6)) << i;
    engine().freeStems();
    EXPECT_EQ(engine().stemsPointer, 0);
    for (float* s : engine().stemsData) EXPECT_EQ(s, nullptr);
}

}  // namespace
}  // namespace tonvaro
