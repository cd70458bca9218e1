// The Launchpad's arpeggiator control: with 49 on, the upper half's left four
// columns choose the arpeggio's speed (column) and gate (row) and start it;
// while it runs, TRIGGER, KEYS and CHORDS pads give it their notes instead of
// sounding them.
#include "app/engine/AppEngine.h"
#include "app/midi/LaunchPad.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/render/QBARP.h"

namespace tonvaro {

namespace {

// Cell states run from 128 (pad 51) to 143 (pad 84), which leaves 0 free to mean that no cell is
// active.
constexpr int kLowestArpRow = 5, kArpColumns = 4, kFirstArpState = 127;

bool blinkOn(int frame, int bit) { return (frame & (1 << bit)) != 0; }

}  // namespace

bool LaunchPad::isArpCell(int pad) const {
    const int row = pad / 10, column = pad % 10;
    return arpOn_ && row >= kLowestArpRow && row <= 8 && column >= 1 && column <= kArpColumns;
}

// Also checks the pointer, so code behind this test may dereference the arpeggiator.
bool LaunchPad::arpArmed() const { return arpState_ != 0 && engine_.Arpeggiator != nullptr; }

void LaunchPad::toggleArpControl() {
    arpOn_ = !arpOn_;
    if (arpOn_) showHint("Arpeggiator Control");
}

// Pressing the active cell again stops the arpeggiator. Pad 63, for example, is column 3, row 1,
// so its state is 3 + 4 + 127 = 134.
void LaunchPad::pressArpCell(int pad) {
    QBARP* arp = engine_.Arpeggiator;
    if (!arp) return;
    const int column = pad % 10, row = pad / 10 - kLowestArpRow;
    const int state = column + kArpColumns * row + kFirstArpState;
    if (state == arpState_) {
        arpState_ = 0;
        arp->stop();
        return;
    }
    arpState_ = state;
    if (engine_.globals.SLPArpX != 0) {
        arp->setDivider(1.0f);
        engine_.safeSetParameter(kArpMode, float(column - 1));
    } else {
        // Columns 1 to 4 give dividers 4 to 1. The other branch resets the divider to 1 because
        // the column then picks the arpeggio mode instead.
        arp->setDivider(float(5 - column));
    }
    if (engine_.globals.SLPArpY != 0) {
        arp->setGateScale(1.0f);
        engine_.safeSetParameter(kArpOctave, float(row + 1));
    } else {
        // Rows 0 to 3 give gate scales of 0.1, 1/3, 2/3 and 1; the lowest row avoids a gate of
        // zero.
        arp->setGateScale(row == 0 ? 0.1f : float(row) / 3.0f);
    }
    arp->setPart(engine_.curPart);
    arp->play();
}

// Requires arpArmed(), as the pointer is not checked here. Notes outside 0-127, such as the -1 of
// an unused chord slot, are skipped.
void LaunchPad::giveArpeggiatorNotes(int pad, int part, std::initializer_list<int> notes, bool replace) {
    QBARP& arp = *engine_.Arpeggiator;
    arp.setPart(part);
    if (replace) arp.removeAllNotes();
    for (int note : notes)
        if (note >= 0 && note <= 127) arp.addNote(note);
    arp.commitNewNotes();
    arpNotes_[size_t(pad)] = notes.size() == 1 ? *notes.begin() : -1;
}

void LaunchPad::arpReleased(int pad, int block) {
    const int note = arpNotes_[size_t(pad)];
    // Cleared before the armed test, so a note does not stay recorded when the arpeggiator was
    // stopped while the pad was held.
    arpNotes_[size_t(pad)] = -1;
    if (!arpArmed()) return;
    QBARP& arp = *engine_.Arpeggiator;
    const int mode = blockMode_[size_t(block)];
    // The released pad must already be marked as not pressed, or the count cannot reach 0 and the
    // notes stay.
    if ((mode == kTrigger || mode == kChords) && howManyPressedPadsInBlock(block) == 0) arp.removeAllNotesAndCommit();
    if (mode == kKeys && note >= 0) {
        arp.removeNote(note);
        arp.commitNewNotes();
    }
}

int LaunchPad::howManyPressedPadsInBlock(int block) const {
    const bool upper = block >= 2;
    if (upper && mfxOn_) return 0;
    int pressed = 0;
    for (int i = 0; i < 16; ++i) {
        const int pad = padOfBlock(block, i);
        // A held speed and gate cell is no note pad and must not keep the notes alive.
        if (upper && arpOn_ && pad % 10 <= kArpColumns) continue;
        if (padsMidiData_[size_t(pad)].pressed) ++pressed;
    }
    return pressed;
}

void LaunchPad::displayArp() {
    for (int row = kLowestArpRow; row <= 8; ++row)
        for (int column = 1; column <= kArpColumns; ++column) stateNew_[size_t(row * 10 + column)] = 96;
    if (arpState_ == 0) return;
    // Undoes the numbering of pressArpCell(): state 134 gives cell 6, so row 6, column 3, pad 63.
    const int cell = arpState_ - kFirstArpState - 1;
    const int pad = (kLowestArpRow + cell / kArpColumns) * 10 + cell % kArpColumns + 1;
    stateNew_[size_t(pad)] = blinkOn(frameCount_, 2) ? 3 : 0;
}

int LaunchPad::arpButtonLed() const {
    if (arpOn_) return 96;
    return arpState_ != 0 ? 512 + 96 : kOffColor;  // pulsing while the arpeggiator runs
}

}  // namespace tonvaro
