#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PartTypes.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/QBDSP.h"
#include "engine/core/QBParam.h"
#include "engine/render/QBARP.h"
#include "panel/PadModes.h"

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
    constexpr int32_t kTriggerNote = 60;
    const int padMode = panel.padMode();
    bool first = true;
    for (int i = 0; i < kPadCount; ++i) {
        const auto pad = panel.pad(i);
        if (!pad || !pad->pressed()) continue;
        if (padMode == padmode::kKeys) {
            if (first) arp.removeAllNotes();
            arp.addNote(notes.keyNote(i));
            arp.commitNewNotes();
            first = false;
            continue;
        }
        if (padMode == padmode::kChords) {
            e.safeAllNotesOff(part);
            arp.removeAllNotes();
            for (int32_t note : pad->playingNote)
                if (!notes.skipChordGaps || note >= 0) arp.addNote(notes.arpNote(note));
            arp.commitNewNotes();
        } else if (padMode == padmode::kTrigger) {
            const auto type = int32_t(e.getParameter(partParamAddress(i, kPartType)));
            const int32_t key = playsAtOwnPitch(type) ? 0 : int32_t(e.getParameter(kPatternKey));
            e.safeAllNotesOff(part);
            arp.replaceWithOneNoteAndCommit(notes.arpNote(kTriggerNote + key));
        }
        return;
    }
}

}  // namespace tonvaro
