/*
 * Carries out the RECORD and STOP buttons. RECORD arms or disarms a stopped transport and switches
 * recording on or off in a running one; STOP returns everything to mode 0. Both share the caller's
 * undo session id, which is set when a session opens and goes back to 0 when it ends. Ending a
 * recording during its count-in goes through the panel's STOP action first.
 */
#include "panel/TransportRecordStop.h"

#include "engine/core/PlayMode.h"
#include "engine/core/QBDSP.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/SampleCache.h"
#include "engine/store/UndoMan.h"
#include "panel/TransportPanel.h"
#include "platform/time/HostTime.h"

namespace tonvaro {

namespace {

constexpr int32_t kArmed = kRecording;  // recording while stopped
constexpr int32_t kRecordUndoPriority = 10;
constexpr double kSampleCacheIdleSeconds = 300;
constexpr int32_t kSongListSelection = 7;

void beginRecordSession(QBDSP& e, uint32_t& id) {
    if (!e.undoMan) return;
    const uint32_t opened = e.undoMan->beginSessionWithPriority(kRecordUndoPriority);
    // When no session was opened, the caller's id keeps its value instead of being overwritten
    // with 0.
    if (opened != 0) id = opened;
}

void endRecordSession(QBDSP& e, uint32_t& id) {
    if (e.undoMan) e.undoMan->endSession(id);
    id = 0;
}

void stopRecordingAutomation(QBDSP& e) {
    // The flag makes a second call do nothing, which matters because STOP and the end of a
    // recording both come through here.
    if (e.recordingAutomation == 0) return;
    e.stopRecordingAllParameters();
    e.recordingAutomation = 0;
}

void endRecording(QBDSP& e, uint32_t& id, TransportPanel& panel) {
    if (e.patternParams.metronomePrecount != 0) panel.pressStop();
    endRecordSession(e, id);
    e.clearRecordingPool();
    stopRecordingAutomation(e);
}

void startRecording(QBDSP& e, uint32_t& id) {
    beginRecordSession(e, id);
    // Recording joins a running transport here, so the undo step that PLAY records when it starts
    // an armed recording has to be added now. Song mode skips it.
    if (e.globals.SSongMode == 0 && e.undoMan) e.undoMan->addUndoAllParts();
}

bool songPositionQueued(const QBDSP& e) {
    const int32_t sounding = e.patternNumber;
    // True only while a song position sounds and something else is queued; a negative pattern
    // number never counts.
    return e.goToPattern != sounding && sounding >= 0 && (sounding & patterncodes::kSongPositionBit) != 0;
}

void dropQueuedSongPosition(QBDSP& e, TransportPanel& panel) {
    if (e.globals.SSongMode == 0 || !songPositionQueued(e)) return;
    const int32_t mode = panel.selectionMode();
    if (mode == 0 || (mode == kSongListSelection && panel.songListsShowCurrentPosition())) {
        // Queuing the sounding pattern itself cancels the pending change.
        e.goToPattern = int32_t(e.patternNumber);
        panel.showPresetName();
    }
}

}  // namespace

void pressRecord(QBDSP& e, uint32_t& id, TransportPanel& panel) {
    panel.closeEditorsForRecording();
    const int32_t mode = e.playMode;
    // Armed but never started: closing the session and clearing the mode is enough, with no pool
    // or automation to end.
    if (mode == kArmed) {
        endRecordSession(e, id);
        e.playMode = 0;
    } else if (mode == 0) {
        beginRecordSession(e, id);
        e.playMode = kArmed;
    } else {
        // The bit flips before endRecording, whose STOP press sets the mode to 0 during a
        // count-in. Assigning afterwards would bring the playing bit back.
        e.playMode = mode ^ kRecording;
        if ((mode & kRecording) != 0)
            endRecording(e, id, panel);
        else
            startRecording(e, id);
    }
    panel.updateTransportButtons();
}

// The counters the start rewinds (beats, repeats, bars played) and the
// metronome's click position belong to the render thread; the next start,
// which the render thread carries out, sets them afresh.
void pressStop(QBDSP& e, uint32_t& id, TransportPanel& panel) {
    dropQueuedSongPosition(e, panel);
    e.playMode = 0;
    panel.updateTransportButtons();
    panel.removeLatch();
    endRecordSession(e, id);
    // With the count-in at 0, a later endRecording does not press STOP again.
    e.patternParams.metronomePrecount = 0;
    panel.endJumpSync();
    for (int32_t part = 0; part < kParts; ++part) e.safeAllNotesOff(part);
    stopRecordingAutomation(e);
    // The argument is a point in time, not an age: at 1000 seconds the limit is 700.
    if (e.sampleCache) e.sampleCache->freeCacheOlderThan(hosttime::absoluteTime() - kSampleCacheIdleSeconds);
}

}  // namespace tonvaro
