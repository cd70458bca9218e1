#include <algorithm>

#include "engine/core/QBDSP.h"

namespace tonvaro {

namespace {

constexpr uint32_t kNoteOffStatus = 0x80;
constexpr uint32_t kNoteOnStatus = 0x90;

// Three MIDI bytes packed low first. Every field is held to its MIDI range so
// that a note key carrying slice bits or a velocity word carrying reverse
// flags cannot spill into the neighbouring byte.
uint32_t packNote(uint32_t status, int32_t note, int32_t velocity, int32_t channel) {
    const auto noteByte = uint32_t(note) & 0x7F;
    const auto velocityByte = velocity < 0 ? 0u : std::min(uint32_t(velocity) & 0xFF, 127u);
    return (status | (uint32_t(channel) & 0x0F)) | noteByte << 8 | velocityByte << 16;
}

// Takes the first free entry of the host MIDI output queue; a full queue drops the event.
void queueEvent(QBDSP& engine, uint32_t data, int32_t cable, int32_t offset) {
    if (!engine._auMidiOutBlock) return;
    for (int32_t index = 0; index < int32_t(std::size(engine.outEvents)); ++index) {
        one_outEventArray& entry = engine.outEvents[index];
        if (entry.on) continue;
        entry.data = data;
        entry.time = engine.currentSampleTime + offset;
        entry.cable = uint8_t(cable);
        entry.on = 1;
        engine.outEventsHeapSize = std::max(engine.outEventsHeapSize, index + 1);
        return;
    }
}

}  // namespace

void QBDSP::playedNoteOut(bool noteOn, int32_t note, int32_t velocity, int32_t part, double frameOffset) {
    // The host's events are placed on whole frames; the MIDI cable is the part's.
    const auto offset = int32_t(frameOffset);
    if (noteOn) {
        sendMidiNoteOnAU(note, velocity, part, part, offset);
    } else {
        sendMidiNoteOffAU(note, velocity, part, part, offset);
    }
}

void QBDSP::sendMidiNoteOnAU(int32_t note, int32_t velocity, int32_t channel, int32_t cable, int32_t offset) {
    queueEvent(*this, packNote(kNoteOnStatus, note, velocity, channel), cable, offset);
}

void QBDSP::sendMidiNoteOffAU(int32_t note, int32_t velocity, int32_t channel, int32_t cable, int32_t offset) {
    queueEvent(*this, packNote(kNoteOffStatus, note, velocity, channel), cable, offset);
}

}  // namespace tonvaro
