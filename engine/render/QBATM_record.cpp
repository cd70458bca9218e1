#include <algorithm>
#include <cmath>

#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/RecordingAutomation.h"
#include "engine/render/QBATM.h"

namespace tonvaro {

// Recording writes only into the fixed tracks: no undo step and no
// allocation happens here, as these run on the render thread; the one call
// out, the end of a replace pass, is posted to the panel.

namespace {


// A value as a track keeps it: 0..1 (not a number counts as 0); "MFX On"
// is a switch, so it keeps only off or on.
float keptValue(int32_t code, float value) {
    if (std::isnan(value)) return 0.0f;
    if (code == kMfxOn) value = std::round(value);
    return std::clamp(value, 0.0f, 1.0f);
}

}  // namespace

bool QBATM::replaceRecording() const {
    return engine && engine->globals.SSongMode == 0 && engine->recordingAutomation == kReplaceRecording;
}

void QBATM::writeRecordedStep(one_automation_track& track, int32_t step) {
    track.steps[step] = encodeStep(track.heldValue);
    track.lastRecordedStep = step;
    if (track.firstRecordedStep < 0) track.firstRecordedStep = step;
    track.empty = false;
}

bool QBATM::beginRecord(int32_t code, float value) {
    const int32_t reduced = trackCode(code);
    if (reduced == 0) return false;
    const bool taken = findTrack(reduced) == nullptr;
    one_automation_track* track = findOrTakeTrack(reduced);
    if (!track) return false;
    if (!track->recording) ++recorderCount;
    track->recording = true;
    track->bypassed = false;
    track->heldValue = keptValue(reduced, value);
    track->lastRecordedStep = -1;
    track->firstRecordedStep = -1;
    track->empty = true;
    // A song track begun while the song plays opens its position with the
    // value, so that the steps before the first recorded one do not play
    // nothing. Only the new track: the others keep their own first step.
    if (taken && songLevel && engine && engine->globals.SSongMode != 0) writeRecordedStep(*track, 0);
    return true;
}

float QBATM::registerParameter(int32_t code, float value) {
    const int32_t reduced = trackCode(code);
    one_automation_track* track = findTrack(reduced);
    if (!track || !track->recording) return value;
    track->heldValue = keptValue(reduced, value);
    return track->heldValue;
}

void QBATM::recordStep(int32_t step) {
    if (step < 0 || step >= trackLength) return;
    const bool replacing = replaceRecording();
    for (auto& track : tracks) {
        if (!track.recording) continue;
        if (replacing && step == track.firstRecordedStep) {
            // The pass is complete: the loop is closed for every track.
            stopRecord();
            engine->postToPanel({PanelRequestKind::StopRecording});
            return;
        }
        writeRecordedStep(track, step);
    }
}

void QBATM::endRecordWithClosingValue(int32_t code, float value) {
    const int32_t reduced = trackCode(code);
    one_automation_track* track = findTrack(reduced);
    if (!track || !track->recording) return;
    track->recording = false;
    recorderCount = std::max(recorderCount - 1, 0);
    track->heldValue = keptValue(reduced, value);
    const int32_t last = track->lastRecordedStep;
    if (last >= 0 && last < trackLength) track->steps[last] = encodeStep(track->heldValue);
}

void QBATM::stopRecord() {
    for (auto& track : tracks) track.recording = false;
    recorderCount = 0;
}

void QBATM::fetchRecordingSessionFrom(const QBATM& other) {
    if (&other == this) return;
    for (const auto& source : other.tracks) {
        if (!source.recording || !beginRecord(source.parameterCode, source.heldValue)) continue;
        const int32_t code = trackCode(source.parameterCode);
        applyValue(code, findTrack(code)->heldValue);
    }
}

}  // namespace tonvaro
