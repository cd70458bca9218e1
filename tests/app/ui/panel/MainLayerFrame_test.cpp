/*
 * Sets flags and values in the engine by hand, runs frames and reads what the panel passed on to
 * its content. No scene is started, so the panel is built directly and its update called for each
 * frame, a sixtieth of a second apiece. The beat and kick flags work as a handshake: the test
 * raises one, and the panel clears it when it shows the event, so the event is shown once.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "app/ui/panel/AlertPresenter.h"
#include "app/ui/panel/AppController.h"
#include "app/ui/panel/MainLayer.h"
#include "app/ui/panel/PanelContent.h"
#include "app/ui/panel/PendingPatternImport.h"
#include "tests/app/engine/AppAudioFixture.h"

// The frame loop's steps that poll the engine and drive the pages: the beat
// flash of the 4th transport button, the speaker kick, the part meter and
// Follow Cursor, seen through the lights and meter the pages are given.
namespace tonvaro {
namespace {

// Lights and kicks are lists because their number and order are checked; the meter keeps only the
// latest values.
struct RecordingContent : PanelContent {
    std::vector<int> tapLights;
    std::vector<float> kicks;
    std::array<float, 10> meter{};
    void build(MainLayer&) override {}
    QBScreen* screen() const override { return nullptr; }
    void setPadMode(int) override {}
    void selectPart(int) override {}
    void openPage(int) override {}
    void changeSkinPresetTo(int) override {}
    void displayCursorsAndPads() override {}
    void updateControlWithParameter(QBParam) override {}
    void patternChanged() override {}
    void transportButton(int) override {}
    void updateTransportButtons() override {}
    void changeTapOrLoop() override {}
    void displayPadMode() override {}
    void refreshMixer() override {}
    void updateMixer() override {}
    void specialMidiControl(int32_t, int32_t, int32_t) override {}
    void stopRecording() override {}
    void setTapLight(int value) override { tapLights.push_back(value); }
    void blowSpeaker(float amplitude) override { kicks.push_back(amplitude); }
    void showPartMeter(const std::array<float, 10>& opacities) override { meter = opacities; }
    void lightSelectionMode(int) override {}
    void importPatternFile(const std::string&) override {}
    void importBankFile(const std::string&) override {}
    void importSongFile(const std::string&) override {}
    void sampleFilesChanged() override {}
};

struct SilentAlerts : AlertPresenter {
    void present(std::shared_ptr<ui::AlertController>) override {}
};

class MainLayerFrameTest : public test::AppAudioTest {
protected:
    // The members are already built when this body runs, so the panel can be given them. The
    // pending import is shared by the whole process and is emptied first; the block and the frame
    // then get the start over with before a test sets its own values.
    MainLayerFrameTest() {
        resetDetectedDeviceForTesting();
        PendingPatternImport::shared() = {};
        panel = std::make_shared<MainLayer>(engine(), app, content, app.device());
        renderBlock();
        frames(1);
    }
    ~MainLayerFrameTest() override { resetDetectedDeviceForTesting(); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) panel->update(1.0 / 60);
    }

    // Alerts and content are declared before the objects that are given them, and the panel,
    // declared last, is destroyed first.
    SilentAlerts alerts;
    AppController app{host, DeviceLayout::Tablet, alerts};
    RecordingContent content;
    std::shared_ptr<MainLayer> panel;
};

TEST_F(MainLayerFrameTest, TheFourthButtonFlashesOnTheBeatUnlessItIsALoopButtonWithoutALoop) {
    // A tap button stays lit for 6 frames, a loop button with a loop for 12, and one whose LoopEnd
    // is 0 does not light.
    const struct {
        int tapOrLoop, loopEnd;
        bool flashes;
        int flashFrames;
    } cases[] = {{0, 0, true, 6}, {1, 8, true, 12}, {1, 0, false, 0}};
    for (const auto& c : cases) {
        engine().globals.STapOrLoop = c.tapOrLoop;
        engine().LoopEnd = c.loopEnd;
        content.tapLights.clear();
        engine().beatWas = true;
        frames(1);
        // The panel clears the flag only when it flashes, so in the last case it is still set and
        // the test lowers it.
        EXPECT_EQ(bool(engine().beatWas), !c.flashes) << c.tapOrLoop << " " << c.loopEnd;
        if (!c.flashes) {
            EXPECT_TRUE(content.tapLights.empty());
            engine().beatWas = false;
            continue;
        }
        EXPECT_EQ(content.tapLights, std::vector<int>{1});
        // One lit frame has already run, so 5 more make the 6 of the first case, and the seventh
        // turns the light off.
        frames(c.flashFrames - 1);
        EXPECT_EQ(content.tapLights.size(), 1u) << "still lit";
        frames(1);
        EXPECT_EQ(content.tapLights, (std::vector<int>{1, 0}));
    }
}

TEST_F(MainLayerFrameTest, AKickMovesTheSpeakerOnce) {
    engine().kickAmplitude = 0.7f;
    engine().kickWas = true;
    // Two frames, because a flag left standing by the first would bring a second kick in the next.
    frames(2);
    EXPECT_EQ(content.kicks, std::vector<float>{0.7f});
    EXPECT_FALSE(engine().kickWas);
}

// A peak of 0.5 exceeds the 0.316 threshold: level 6 of 0-9, segments 0-6
// lit, the one above half lit, the rest dark.
TEST_F(MainLayerFrameTest, ThePartMeterShowsTheCurrentPartsPeak) {
    engine().globals.SMeters = 0;
    engine().curPart = 3;
    // The low bit picks which of two sets of peaks is read. No block is rendered before the frame,
    // so the values written here are the ones shown.
    const int valid = engine().partPeakValid & 1;
    engine().partPeaks[valid][3] = 0.5f;
    engine().partPeaks[valid][0] = 1.5f;  // another part's peak is not shown
    frames(1);
    for (int k = 0; k <= 6; ++k) EXPECT_FLOAT_EQ(content.meter[size_t(k)], 1) << k;
    EXPECT_FLOAT_EQ(content.meter[7], 0.4f);
    EXPECT_FLOAT_EQ(content.meter[9], 0.18f);
}

TEST_F(MainLayerFrameTest, FollowCursorShowsTheBarTheCurrentPartPlays) {
    engine().curPage = 0;
    // The cursor stays on bar 3 for both frames, so the setting alone explains the page going from
    // 0 to 3.
    engine().partRecord(engine().curPart).cursor_page = 3;
    frames(1);
    EXPECT_EQ(engine().curPage, 0) << "Follow Cursor is off";
    engine().globals.SFollowCursor = 1;
    frames(1);
    EXPECT_EQ(engine().curPage, 3);
}

}  // namespace
}  // namespace tonvaro
