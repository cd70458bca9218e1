/*
 * Follows the transport through arming (mode 4), recording (5), plain play (1) and stop (0) as
 * RECORD, PLAY and STOP are pressed. Each RECORD or STOP press gets recordSession_ by reference:
 * arming stores the undo session there, and leaving the recording sets it back to zero along with
 * the history's own. The panel only logs the calls it receives, so the tests compare both the
 * engine's state and the order of those calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/store/UndoMan.h"
#include "panel/TransportRecordStop.h"
#include "tests/panel/RecordingTransportPanel.h"
#include "tests/panel/HostedUnitFixture.h"

namespace tonvaro::test {
namespace {

// RECORD and STOP on a unit in a test host that renders without a host transport.
class TransportRecordStop : public HostedUnitTest {
protected:
    // Zero means that no session is open in the history.
    uint32_t openSession() { return engine().undoMan->session; }

    RecordingTransportPanel panel_;
    uint32_t recordSession_ = 0;
};

TEST_F(TransportRecordStop, ArmPlayAndLeaveRecordingKeepOneUndoSession) {
    pressRecord(engine(), recordSession_, panel_);
    EXPECT_EQ(engine().playMode, 4);
    EXPECT_NE(recordSession_, 0u);
    EXPECT_EQ(openSession(), recordSession_);
    EXPECT_EQ(panel_.calls, (std::vector<std::string>{"closeEditorsForRecording", "updateTransportButtons"}));

    pressPlay(engine(), false, panel_);
    // PLAY takes effect in a render, so the step from armed to recording is checked only after
    // this one.
    renderOnce();
    EXPECT_EQ(engine().playMode, 5);

    pressRecord(engine(), recordSession_, panel_);
    EXPECT_EQ(engine().playMode, 1);
    EXPECT_EQ(recordSession_, 0u);
    EXPECT_EQ(openSession(), 0u);
    // A further render shows that the transport plays on after the recording has ended.
    renderOnce();
    EXPECT_EQ(engine().playMode, 1);
}

TEST_F(TransportRecordStop, RecordAgainWhileArmedDisarms) {
    pressRecord(engine(), recordSession_, panel_);
    pressRecord(engine(), recordSession_, panel_);
    EXPECT_EQ(engine().playMode, 0);
    EXPECT_EQ(recordSession_, 0u);
    EXPECT_EQ(openSession(), 0u);
}

TEST_F(TransportRecordStop, EndingARecordingDuringItsCountInStopsTheTransport) {
    // The mode is set by hand, without arming, so recordSession_ is still zero; the nonzero
    // precount is what marks the count-in as running.
    engine().playMode = 5;
    engine().patternParams.metronomePrecount = 3;
    pressRecord(engine(), recordSession_, panel_);
    EXPECT_EQ(engine().playMode, 1);  // the panel's STOP, recorded here, takes it to 0
    EXPECT_NE(std::find(panel_.calls.begin(), panel_.calls.end(), "pressStop"), panel_.calls.end());
}

TEST_F(TransportRecordStop, StopEndsPlayAndRecordingAndSilencesTheParts) {
    pressRecord(engine(), recordSession_, panel_);
    pressPlay(engine(), false, panel_);
    renderOnce();
    ASSERT_EQ(engine().playMode, 5);
    panel_.calls.clear();

    pressStop(engine(), recordSession_, panel_);
    EXPECT_EQ(engine().playMode, 0);
    EXPECT_EQ(recordSession_, 0u);
    EXPECT_EQ(openSession(), 0u);
    EXPECT_EQ(panel_.calls, (std::vector<std::string>{"updateTransportButtons", "removeLatch", "endJumpSync"}));
    renderOnce();
    EXPECT_EQ(engine().playMode, 0);
    EXPECT_EQ(engine().voicesBusy(), 0);
}

TEST_F(TransportRecordStop, StopDropsAQueuedSongPositionOnlyWhileTheSongShows) {
    // Selection 0 drops the queued position whatever the lists show, 7 only while they show the
    // current position, and 3 keeps it.
    const struct {
        int32_t selectionMode;
        bool listsShowCurrentPosition;
        bool dropped;
    } cases[] = {{0, false, true}, {7, true, true}, {7, false, false}, {3, true, false}};
    engine().globals.SSongMode = 1;
    for (const auto& c : cases) {
        // Both numbers are set anew in each pass, because a drop makes goToPattern equal to
        // patternNumber and leaves nothing queued for the next case.
        engine().patternNumber = 0x800;
        engine().goToPattern = 0x801;
        panel_.selection = c.selectionMode;
        panel_.listsShowCurrentPosition = c.listsShowCurrentPosition;
        panel_.calls.clear();
        pressStop(engine(), recordSession_, panel_);
        EXPECT_EQ(engine().goToPattern, c.dropped ? 0x800 : 0x801) << c.selectionMode;
        // front() needs at least one logged call, so STOP has to reach the panel even when the
        // transport already stands still.
        EXPECT_EQ(panel_.calls.front() == "showPresetName", c.dropped) << c.selectionMode;
    }
}

}  // namespace
}  // namespace tonvaro::test
