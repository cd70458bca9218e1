#include <algorithm>

#include "engine/core/NoteSources.h"
#include "engine/core/QBDSP.h"

namespace tonvaro {

// Host MIDI input, applied at the event's frame: notes play parts, controllers
// go through the controller map, program changes with bank select open
// patterns and pitch bend drives whatever controller 80 is mapped to.

namespace {

constexpr int32_t kReleaseVelocityOfNoteOnZero = 96;
constexpr int32_t kBankSelectMSB = 0;
constexpr int32_t kBankSelectLSB = 32;
constexpr int32_t kPitchBendController = 80;
constexpr int32_t kLastPattern = 255;

// The part the one-channel trigger layout gives a note (C3 = part 12, every
// 24 notes repeating), or -1 when the note names none.
int32_t triggerLayoutPart(int32_t note) {
    const int32_t part = (note + 12) % 24;
    return part < kParts ? part : -1;
}

}  // namespace

void QBDSP::handleMIDIEvent(const MidiEventData& midi) {
    if (midi.length != 2 && midi.length != 3) return;
    const uint8_t status = midi.data[0];
    const int32_t channel = status & 0x0F;
    const int32_t d1 = midi.data[1];
    // A message needing a second data byte that did not come with one is malformed.
    const bool hasTwoDataBytes = midi.length == 3;
    const int32_t d2 = hasTwoDataBytes ? midi.data[2] : 0;
    const int32_t part = globals.SMidiMode == 1 ? int32_t(curPart) : channel;

    switch (status & 0xF0) {
        case 0x80: {
            if (d1 > 127 || !hasTwoDataBytes) return;
            one_midi_note& record = midiNotes[channel][d1];
            if (record.on) midiNoteOFF(record.note, std::min(d2, 127), 0, record.part, kFromMidiInput);
            record = one_midi_note{};
            return;
        }
        case 0x90: {
            if (d1 > 127 || d2 > 127 || !hasTwoDataBytes) return;
            one_midi_note& record = midiNotes[channel][d1];
            if (d2 == 0 || record.on) {
                // A second note-on for a held note ends it and starts nothing.
                if (record.on)
                    midiNoteOFF(record.note, kReleaseVelocityOfNoteOnZero, 0, record.part, kFromMidiInput);
                record = one_midi_note{};
                return;
            }
            int32_t note = d1, target = part;
            if (globals.SMidiMode == 1 && triggerMidiMode) {
                target = triggerLayoutPart(d1);
                note = 60;
            }
            if (target < 0 || target >= kParts) return;
            record = {true, uint8_t(target), uint8_t(note)};
            midiNoteON(note, d2, 0, target, kFromMidiInput);
            return;
        }
        case 0xB0:
            if (d1 > 127 || d2 > 127 || !hasTwoDataBytes) return;
            if (d1 == kBankSelectMSB) {
                currentMidiBank = d2 << 7 | (currentMidiBank & 0x7F);
            } else if (d1 == kBankSelectLSB) {
                currentMidiBank = (currentMidiBank & 0xFF80) | d2;
            } else {
                midiControlChange(d1, float(d2) / 127.0f, part);
            }
            return;
        case 0xC0: {
            if (d1 > 127) return;
            const int32_t pattern = std::min(d1 + 128 * currentMidiBank, kLastPattern);
            // Loading touches files: it is always the main thread's work.
            if (getMainlayer())
                postToPanel({PanelRequestKind::OpenPattern2, pattern});
            else
                postToPanel({PanelRequestKind::LoadPattern, pattern});
            return;
        }
        case 0xE0:
            if (d1 > 127 || d2 > 127 || !hasTwoDataBytes) return;
            midiControlChange(kPitchBendController, float(d1 + 128 * d2) / 16384.0f, part);
            return;
        default:
            return;  // aftertouch, channel pressure and system messages
    }
}

}  // namespace tonvaro
