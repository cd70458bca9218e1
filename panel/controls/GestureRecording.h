#pragma once

#include <cstdint>

#include "engine/core/PlayMode.h"
#include "engine/core/RecordingAutomation.h"
#include "panel/PadModes.h"

namespace tonvaro {

// Whether a gesture on a value control is recorded as automation: the
// transport plays and records (play mode 5), the step editor is closed, the
// control may record and no other control records already.
inline bool gestureRecords(int32_t playMode, bool stepEditorOpen, bool canRecord, int32_t recordingAutomation) {
    return playMode == kRecordingWhilePlaying && !stepEditorOpen && canRecord && recordingAutomation == kNotRecordingAutomation;
}

// Pad modes in which a held pad plays notes: trigger, keyboard, chords, slice.
inline bool padModePlaysNotes(int padMode) {
    using namespace padmode;
    return padMode == kTrigger || padMode == kKeys || padMode == kChords || padMode == kSlice;
}

// Whether the end of a recorded gesture also ends the transport's recording
// pass: never in song mode; when the control looks at the pads, not while a
// pad is held in a note-playing pad mode.
inline bool recordingPassEnds(bool songMode, bool looksAtPads, int padMode, bool anyPadHeld) {
    if (songMode) return false;
    return !(looksAtPads && padModePlaysNotes(padMode) && anyPadHeld);
}

}  // namespace tonvaro
