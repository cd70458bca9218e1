#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panel/TransportPlay.h"
#include "tests/plugin/unit/UnitFixture.h"

namespace tonvaro::test {
namespace {

class RecordingTransportPanel : public TransportPlayPanel {
public:
    void updateTransportButtons() override { calls.push_back("updateTransportButtons"); }
    void lightPlay() override { calls.push_back("lightPlay"); }
    void removeLatch() override { calls.push_back("removeLatch"); }
    void pressRecord() override { calls.push_back("pressRecord"); }
    std::vector<std::string> calls;
};

// PLAY on a unit in a test host that renders without a host transport.
class TransportPlay : public UnitTest {
protected:
    void SetUp() override {
        UnitTest::SetUp();
        unit_ = &makeUnit();
        host_ = &hostFor(*unit_);
        ASSERT_EQ(host_->load(), 0);
        renderOnce();
    }
    void renderOnce() {
        host_->render(0, 512);
        host_->advance(512);
    }
    QBDSP& engine() { return engineOf(*unit_); }

    TonvaroAudioUnit* unit_ = nullptr;
    TestHost* host_ = nullptr;
    RecordingTransportPanel panel_;
};

TEST_F(TransportPlay, StartsOnTheNextRenderThenPausesAndResumes) {
    ASSERT_EQ(engine().playMode, 0);
    pressPlay(engine(), false, panel_);
    EXPECT_EQ(panel_.calls, (std::vector<std::string>{"updateTransportButtons", "lightPlay"}));
    renderOnce();
    EXPECT_EQ(engine().playMode, 1);
    EXPECT_EQ(engine().master_page_counter, 0u);

    panel_.calls.clear();
    pressPlay(engine(), false, panel_);
    EXPECT_EQ(engine().playMode, 3);
    EXPECT_EQ(panel_.calls, (std::vector<std::string>{"updateTransportButtons", "removeLatch"}));
    renderOnce();
    EXPECT_EQ(engine().playMode, 3);

    pressPlay(engine(), false, panel_);
    EXPECT_EQ(engine().playMode, 1);
}

TEST_F(TransportPlay, ShiftRestartsFromTheTop) {
    pressPlay(engine(), false, panel_);
    for (int i = 0; i < 200; ++i) renderOnce();  // a few bars at the pattern's tempo
    ASSERT_EQ(engine().playMode, 1);
    ASSERT_GT(engine().master_page_counter + uint64_t(engine().master_step_counter), 0u);

    pressPlay(engine(), true, panel_);
    renderOnce();
    EXPECT_EQ(engine().playMode, 1);
    EXPECT_EQ(engine().master_page_counter, 0u);
    EXPECT_LT(engine().master_step_counter, 1.0);
}

TEST_F(TransportPlay, PauseDuringARecordingCountInEndsTheRecording) {
    engine().playMode = 5;
    engine().patternParams.metronomePrecount = 2;
    pressPlay(engine(), false, panel_);
    EXPECT_EQ(engine().playMode, 7);
    EXPECT_EQ(panel_.calls.back(), "pressRecord");
}

TEST(TransportLights, FollowThePlayMode) {
    const struct {
        int32_t playMode;
        std::optional<TransportLights> lights;
    } cases[] = {
        {0, TransportLights{0, 0, false}}, {1, TransportLights{0, 2, false}}, {3, TransportLights{0, 0, true}},
        {4, TransportLights{3, 0, true}},  {5, TransportLights{3, 2, false}}, {7, TransportLights{3, 0, true}},
        {2, std::nullopt},                 {6, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(transportLightsFor(c.playMode), c.lights) << c.playMode;
}

}  // namespace
}  // namespace tonvaro::test
