#include "engine/core/NoteSources.h"
#include "engine/core/PlayMode.h"
#include "engine/core/QBDSP.h"

namespace tonvaro {

namespace {

bool isPart(int32_t part) { return part >= 0 && part < kParts; }

// Played notes are written into the pattern while recording outside song mode.
bool recordsNotes(const QBDSP& engine) {
    return engine.playMode == kRecordingWhilePlaying && engine.globals.SSongMode == 0;
}

}  // namespace

void QBDSP::midiNoteON(int32_t note, int32_t velocity, int32_t offset, int32_t part, int32_t source) {
    if (note < 0 || !isPart(part)) return;
    if (source == kFromMidiInput && partRecord(part).muted != 0) return;
    if (recordsNotes(*this)) startRecordingNote(note & 0xFFFF, velocity, offset, part, source);
    internalNoteON(note, velocity, offset, part);
    // MIDI input is not echoed: the host already has it.
    if (source != kFromMidiInput) playedNoteOut(true, note, velocity, part, offset);
}

void QBDSP::midiNoteOFF(int32_t note, int32_t velocity, int32_t offset, int32_t part, int32_t source) {
    if (note < 0 || !isPart(part)) return;
    internalNoteOFF(note, velocity, offset, part);
    if (source != kFromMidiInput) playedNoteOut(false, note, velocity, part, offset);
    if (recordsNotes(*this)) endRecordingNote(note & 0xFFFF, offset, part);
}

}  // namespace tonvaro
