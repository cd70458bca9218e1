#include <cmath>

#include "engine/core/GlobalParameterAddresses.h"
#include "engine/core/PlayMode.h"
#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"
#include "platform/ring/TryLockGuard.h"

namespace tonvaro {

namespace {

QMessage noteMessage(uint32_t type, int32_t note, int32_t velocity, uint64_t time, bool timeIsOffset, int32_t part,
                     int32_t source) {
    QMessage m;
    m.type = type;
    m.i[0] = note;
    m.i[1] = velocity;
    m.i[2] = part;
    m.i[3] = timeIsOffset ? 1 : 0;
    m.i[4] = source;
    m.ui64 = time;
    return m;
}

QMessage typeOnly(uint32_t type) {
    QMessage m;
    m.type = type;
    return m;
}

}  // namespace

void QBDSP::safeSetParameter(QBParam address, float value) {
    QMessage m;
    m.type = kMsgSetParameter;
    m.i[0] = int32_t(address);
    m.f[0] = value;
    msg_queue.tavEnqueue(m);
    if (address > 0x7FFF) return;

    // The user interface reads the plain value back at once, before the render
    // thread has applied the change.
    switch (paramClass(address)) {
        case ParamClass::Part:
            partRecord(partOfAddress(address)).partParameterValues[partParamNumber(address)] = value;
            break;
        case ParamClass::Pattern:
            if (address - kPatternParamBase < uint32_t(kPatternParamCount))
                patternParams.patternParameterValues[address - kPatternParamBase] = value;
            break;
        case ParamClass::Global:
            if (address - kGlobalParamBase < uint32_t(kGlobalParamSlots))
                GlobalParameterValues[address - kGlobalParamBase] = value;
            break;
        case ParamClass::None:
            break;
    }
    releaseCaughtBonds(address);
}

float QBDSP::safeSetDefaultParameterValue(QBParam address) {
    float value = 0;
    if (address == kScaleOctaveRange) {
        value = 1;
    } else {
        const one_parameter* row = nullptr;
        switch (paramClass(address)) {
            case ParamClass::Part: row = partParameterByNumber(partParamNumber(address)); break;
            case ParamClass::Pattern: row = patternParameterByNumber(int32_t(address)); break;
            case ParamClass::Global: row = globalParameterByNumber(int32_t(address)); break;
            case ParamClass::None: break;
        }
        if (!row) return 0;
        value = row->def;
    }
    safeSetParameter(address, value);
    return value;
}

void QBDSP::releaseCaughtBonds(QBParam address) {
    // In the MIDI knob mode a hardware knob must catch the new value again
    // before it takes over.
    if (globals.SMidiKnobMode == 0) return;
    for (int b = 0; b < midiBonds && b < 256; ++b) {
        one_midicc_bond& bond = midiBond[b];
        if (bond.midiCC != 0 && bond.param == address && bond.caught) bond.caught = 0;
    }
}

void QBDSP::safeMidiNoteOn(int32_t note, int32_t velocity, uint64_t time, bool timeIsOffset, int32_t part,
                           int32_t source) {
    if (note < 0) return;
    msg_queue.tavEnqueue(noteMessage(kMsgNoteOn, note, velocity, time, timeIsOffset, part, source));
}

void QBDSP::safeMidiNoteOff(int32_t note, int32_t velocity, uint64_t time, bool timeIsOffset, int32_t part,
                            int32_t source) {
    if (note < 0) return;
    msg_queue.tavEnqueue(noteMessage(kMsgNoteOff, note, velocity, time, timeIsOffset, part, source));
}

void QBDSP::safeAllNotesOff(int32_t part) {
    QMessage m = typeOnly(kMsgAllNotesOff);
    m.i[0] = part;
    msg_queue.tavEnqueue(m);
}

void QBDSP::safeAllSoundsOff() { msg_queue.tavEnqueue(typeOnly(kMsgAllSoundsOff)); }
void QBDSP::safeSyncCursors() { msg_queue.tavEnqueue(typeOnly(kMsgSyncCursors)); }
void QBDSP::safeSwitchPattern() { msg_queue.tavEnqueue(typeOnly(kMsgSwitchPattern)); }
void QBDSP::safeZeroAllRMS() { msg_queue.tavEnqueue(typeOnly(kMsgZeroAllRMS)); }
void QBDSP::safeResetMetronome() { msg_queue.tavEnqueue(typeOnly(kMsgResetMetronome)); }

void QBDSP::safeSetTimeline(double beat) {
    QMessage m = typeOnly(kMsgSetTimeline);
    m.f[0] = float(beat);
    msg_queue.tavEnqueue(m);
}

void QBDSP::safeStartSequencer(int32_t bar, double beat) {
    QMessage m = typeOnly(kMsgStartSequencer);
    m.i[0] = bar;
    m.f[0] = float(beat);
    msg_queue.tavEnqueue(m);
}

int32_t QBDSP::noteFrameOffset(const QMessage& m) const {
    if (m.i[3] != 0 || m.ui64 == 0) return int32_t(m.ui64 & 0x7FFFFFFF);
    double seconds = (double(m.ui64) - double(currentHostTime)) / secondsToHostTime + kMIDILATENCY;
    double frames = std::trunc(seconds * kSAMPLERATE);
    if (!(frames > 0)) return 0;
    return frames > double(INT32_MAX) ? INT32_MAX : int32_t(frames);
}

void QBDSP::dequeueMessages() {
    // The render thread never waits: when the user interface is draining at
    // this moment, the messages wait for the next span.
    TryLockGuard lock(msg_queue.dequeueLock());
    if (!lock.ownsLock()) return;
    while (const QMessage* m = msg_queue.tavDequeue()) {
        carryOut(*m);
        if (m->type == kMsgAllSoundsOff) break;
    }
}

void QBDSP::carryOut(const QMessage& m) {
    switch (m.type) {
        case kMsgNoteOn:
            midiNoteON(m.i[0], m.i[1], noteFrameOffset(m), m.i[2], m.i[4]);
            break;
        case kMsgNoteOff:
            midiNoteOFF(m.i[0], m.i[1], noteFrameOffset(m), m.i[2], m.i[4]);
            break;
        case kMsgSetParameter:
            setParameter(QBParam(m.i[0]), m.f[0], 0);
            break;
        case kMsgMidiControlChange:
            midiControlChange(m.i[0] & 0xFF, m.f[0], m.i[2]);
            break;
        case kMsgAllNotesOff:
            allNotesOff(m.i[0]);
            break;
        case kMsgAllSoundsOff:
            fadeout = true;
            break;
        case kMsgReorderParts:
            reorderPartsProceed();
            break;
        case kMsgSyncCursors:
            syncCursors();
            break;
        case kMsgSwitchPattern:
            switchPattern();
            break;
        case kMsgSetTimeline:
            setTimeline(m.f[0]);
            syncCursors();
            playMode = playMode | kPlaying;
            break;
        case kMsgMidiClockTimeline:
            setTimeline(m.f[0]);
            super_previous_beatEnd = -9999999.0;
            tempoLastChanged = 0;
            midiClockDetected.store(true, std::memory_order_relaxed);
            syncCursors();
            playMode = playMode | kPlaying;
            break;
        case kMsgZeroAllRMS:
            zeroAllRMS();
            break;
        case kMsgStartSequencer:
            setTimeline(m.f[0]);
            syncCursors();
            for (int p = 0; p < kParts; ++p) partRecord(p).condition = 0;
            barsPlayed = m.i[0];
            playMode = playMode | kPlaying;
            break;
        case kMsgResetMetronome:
            patternParams.metronomeOffset = -1;
            break;
        default:
            // Kinds whose operations this engine does not carry out are taken
            // from the queue and dropped.
            break;
    }
}

void QBDSP::zeroAllRMS() {
    for (auto& sum : partRmsSums) sum = 0;
    for (auto& row : partRmsValues)
        for (auto& v : row) v = 0;
    partRmsCursor = 0;
    masterRmsSum[0] = masterRmsSum[1] = 0;
    for (auto& row : masterRmsValues)
        for (auto& v : row) v = 0;
    masterRmsCursor = 0;
}

}  // namespace tonvaro
