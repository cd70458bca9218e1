#pragma once

#include <array>
#include <cstdint>

#include "engine/core/one_note.h"
#include "panel/PadModes.h"
#include "panel/PadPanel.h"

namespace tonvaro {

class QBDSP;

// What differs between the builds' pads.
struct PadLayout {
    // Tablet pads: the lower row plays the first eight keyboard and chord
    // entries; a phone's pads play the entry of their own index.
    bool tabletLayout = true;
};

// One pad's touch state: the notes its touch started and the part they play.
struct PadState {
    std::array<int32_t, 4> playingNote{-1, -1, -1, -1};
    int32_t playingPart = -1;
    bool pressed = false;
    bool jumping = false;  // marked for a jump while held
};

// The pads of a front panel: what a touch, a release and a mode button do in
// each pad mode, and step entry from the pads. Notes reach the render thread
// only through the engine's queue; step edits write the sounding bank under
// each step's busy mark. Main thread only.
class PadPress {
public:
    PadPress(QBDSP& engine, PadPanel& panel, PadLayout layout = {});

    // A touch at (x, y) inside the pad (0..1 each, y = 0 at the bottom).
    void tapPadBegin(int pad, double x, double y);
    void tapPadEnd(int pad);
    // A mode button (choosing the current mode again reaches its second
    // function: slice editor, chord set, jump arming); 4 only redraws.
    void setPadMode(int mode);

    // Step entry into the edited step of the current part.
    void inputNote(int32_t note);
    void inputSlice(int32_t slice);
    // The note step entry writes: a copy of `step` (not shifted), or the
    // current part's default step.
    void loadDefaultNoteFrom(const one_note* step);

    // The panel's state the logic works on.
    int padMode() const { return panel_.padMode(); }
    int jumpSyncMode() const { return panel_.jumpSyncMode(); }
    int curSlice() const { return panel_.curSlice(); }
    int editStep() const;
    bool sliceEditorOpen() const { return panel_.sliceEditor(); }
    const one_note& defaultNote() const { return defaultNote_; }
    const PadState& pad(int index) const { return pads_[size_t(index & 15)]; }
    const PadLayout& layout() const { return layout_; }
    QBDSP& engine() const { return engine_; }
    PadPanel& panel() const { return panel_; }

    // The note a pad plays in keyboard mode and its chord in chords mode, for
    // the current part; notes outside 0..127 are not played (-1 in a chord).
    int32_t keyNoteForPad(int pad) const;
    std::array<int32_t, 4> chordNotesForPad(int pad) const;

private:
    void pressMute(int pad);
    void pressTrigger(int pad, double x, double y);
    void pressSeq(int pad);
    void pressKeys(int pad, double x, double y);
    void pressChords(int pad, double x, double y);
    void pressJump(int pad);
    void pressSlice(int pad, double x, double y);
    void enterChordsInStep(int pad, const std::array<int32_t, 4>& chord);
    void play(int pad, const std::array<int32_t, 4>& notes, int32_t part, int32_t velocity);
    void releaseArpeggio(int pad);
    void toggleSliceEditor();
    void enterMode(int mode, int previous);
    void armJump();
    bool arpeggiatorTakesTouch(bool orLatched) const;
    int pressedPads() const;
    one_note& editedStep() const;
    one_note defaultStepFor(int32_t part) const;
    void finishStepEntry();

    QBDSP& engine_;
    PadPanel& panel_;
    PadLayout layout_;
    std::array<PadState, kPadCount> pads_;
    one_note defaultNote_;
};

}  // namespace tonvaro
