#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/QBDSP.h"
#include "engine/core/QBParam.h"
#include "engine/render/QBARP.h"

namespace tonvaro {

// How a front panel hands a held pad's notes to the arpeggiator.
// `keyNote(pad)` is the note a pad plays in keyboard mode; `arpNote(note)`
// turns a chord or trigger note into the note the arpeggiator gets;
// `skipChordGaps` leaves out a chord's unused entries (they hold -1).
template <class KeyNote, class ArpNote>
struct PadArpeggioNotes {
    KeyNote keyNote;
    ArpNote arpNote;
    bool skipChordGaps;
};

template <class KeyNote, class ArpNote>
PadArpeggioNotes(KeyNote, ArpNote, bool) -> PadArpeggioNotes<KeyNote, ArpNote>;

// The held pads give the arpeggio of `part` its notes, as the pad mode plays
// them: every held pad's key in keyboard mode, the first held pad's chord in
// chord mode, the first held pad's trigger note in trigger mode; with no pad
// held the arpeggiator keeps the notes it has. `Panel` gives padMode() and
// pad(i), a pad pressed() with its chord in playingNote.
template <class Panel, class KeyNote, class ArpNote>
void holdPadNotesForArpeggio(Panel& panel, QBDSP& e, QBARP& arp, int32_t part,
                             const PadArpeggioNotes<KeyNote, ArpNote>& notes) {
    constexpr int kPads = 16;
    constexpr int kPadTrigger = 1, kPadKeyboard = 3, kPadChords = 5;
    constexpr QBParam kPatternKey = 1034;
    constexpr QBParam kPartType = 1;
    constexpr int32_t kTriggerNote = 60;
    constexpr int32_t kOwnPitchTypes = 0x7F00;  // part types that play at their own pitch
    const int padMode = panel.padMode();
    bool first = true;
    for (int i = 0; i < kPads; ++i) {
        const auto pad = panel.pad(i);
        if (!pad || !pad->pressed()) continue;
        if (padMode == kPadKeyboard) {
            if (first) arp.removeAllNotes();
            arp.addNote(notes.keyNote(i));
            arp.commitNewNotes();
            first = false;
            continue;
        }
        if (padMode == kPadChords) {
            e.safeAllNotesOff(part);
            arp.removeAllNotes();
            for (int32_t note : pad->playingNote)
                if (!notes.skipChordGaps || note >= 0) arp.addNote(notes.arpNote(note));
            arp.commitNewNotes();
        } else if (padMode == kPadTrigger) {
            const auto type = int32_t(e.getParameter(partParamAddress(i, kPartType)));
            const int32_t key = (type & kOwnPitchTypes) ? 0 : int32_t(e.getParameter(kPatternKey));
            e.safeAllNotesOff(part);
            arp.replaceWithOneNoteAndCommit(notes.arpNote(kTriggerNote + key));
        }
        return;
    }
}

}  // namespace tonvaro
