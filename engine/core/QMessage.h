#pragma once

#include <cstdint>

namespace tonvaro {

// Message types of the engine's message queue, carried out by the render
// thread at the start of a span.
enum QMessageType : uint32_t {
    kMsgNoteOn = 1,
    kMsgNoteOff = 2,
    kMsgSetParameter = 3,
    kMsgMidiControlChange = 4,
    kMsgAllNotesOff = 5,
    kMsgAllSoundsOff = 6,
    kMsgReorderParts = 7,
    kMsgSyncCursors = 8,
    kMsgSwitchPattern = 9,
    kMsgSetTimeline = 10,
    kMsgMidiClockTimeline = 11,
    kMsgZeroAllRMS = 12,
    kMsgStartSequencer = 13,
    kMsgResetMetronome = 14,
};

// The contents of one queued message: a type and integer, float and 64-bit
// arguments (unused arguments stay 0).
struct QMessage {
    uint32_t type = 0;
    int32_t i[5] = {};
    float f[2] = {};
    uint64_t ui64 = 0;
    int64_t si64 = 0;
};

}  // namespace tonvaro
