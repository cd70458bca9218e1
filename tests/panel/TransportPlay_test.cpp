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
    bool countsIn() const override { return countIn; }
    bool restartsWhenPaused() const override { return restarts; }
    void requestBeat(double beat) override { beats.push_back(beat); }
    std::vector<std::string> calls;
    std::vector<double> beats;
    bool countIn = false, restarts = false;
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

// A click sounding when PLAY pauses or resumes is cut off on the next
// render, not left to finish over the silence or the restart.
TEST_F(TransportPlay, PauseAndResumeEndASoundingClick) {
    pressPlay(engine(), false, panel_);
    renderOnce();
    pattern_parameters& pp = engine().patternParams;
    for (int press = 0; press < 2; ++press) {
        pp.metronomeOffset = 0;  // a click has just begun and runs past this render
        pp.metronomeSampleCount = 1200;
        pressPlay(engine(), false, panel_);
        renderOnce();
        EXPECT_EQ(pp.metronomeOffset, -1) << (press == 0 ? "pause" : "resume");
    }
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

// A recording started with PLAY counts in by the Metronome setting when the
// panel counts in: the clock starts that many beats early and the bars
// played count back over it.
TEST_F(TransportPlay, ARecordingCountsInByTheMetronomeSetting) {
    const struct {
        int32_t metronome;
        bool panelCountsIn, recording;
        int32_t precount;
        double beat;
    } cases[] = {
        {2, true, true, 5, -4.004}, {3, true, true, 9, -8.004}, {1, true, true, 0, -0.004},
        {2, false, true, 0, -0.004}, {2, true, false, 0, -0.004},
    };
    for (const auto& c : cases) {
        engine().globals.SMetronome = c.metronome;
        engine().patternParams.beatsPerBar = 4;
        engine().playMode = c.recording ? 4 : 0;
        panel_.countIn = c.panelCountsIn;
        panel_.beats.clear();
        pressPlay(engine(), false, panel_);
        EXPECT_EQ(engine().patternParams.metronomePrecount, c.precount) << c.metronome;
        ASSERT_EQ(panel_.beats.size(), 1u);
        EXPECT_DOUBLE_EQ(panel_.beats[0], c.beat) << c.metronome;
        renderOnce();
        EXPECT_EQ(engine().barsPlayed, -c.precount / 4) << c.metronome;
        engine().playMode = 0;
        engine().patternParams.metronomePrecount = 0;
        renderOnce();
    }
}

// Paused, PLAY resumes where the transport stands and asks the shared
// timeline for that beat, unless the panel restarts from the top.
TEST_F(TransportPlay, PausedPlayResumesAtItsBeatOrRestarts) {
    pressPlay(engine(), false, panel_);
    for (int i = 0; i < 50; ++i) renderOnce();
    pressPlay(engine(), false, panel_);
    renderOnce();
    const double standing = engine().master_step_counter / 4.0 + double(engine().master_page_counter) * 4;
    ASSERT_GT(standing, 1.0);
    panel_.beats.clear();
    pressPlay(engine(), false, panel_);
    ASSERT_EQ(panel_.beats.size(), 1u);
    EXPECT_DOUBLE_EQ(panel_.beats[0], standing);

    pressPlay(engine(), false, panel_);
    panel_.restarts = true;
    panel_.beats.clear();
    pressPlay(engine(), false, panel_);
    EXPECT_EQ(panel_.beats, std::vector<double>{-0.004});
    renderOnce();
    EXPECT_EQ(engine().playMode, 1);
    EXPECT_EQ(engine().master_page_counter, 0u);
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
