#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tonvaro {

// What the Launchpad driver needs of the app's front panel: its pad mode,
// the notes and chords its pads would play, and its screen for hints. The
// front panel implements it; without one the driver keeps its own pad mode,
// selects parts in the engine alone, and KEYS and CHORDS pads, the transport
// buttons, the patterns page and the step edits that need an undo entry do
// nothing. Main thread.
class LaunchPadPanel {
public:
    virtual ~LaunchPadPanel() = default;
    virtual int padMode() const = 0;
    virtual void setPadMode(int mode) = 0;
    // The note the front panel's pad 0-15 plays in KEYS mode (above 127: none).
    virtual int keysNote(int pad) const = 0;
    // The chord of the front panel's pad 0-15 in CHORDS mode (-1 for no note).
    virtual std::array<int, 4> chordNotes(int pad) const = 0;
    // Shows a short message on the screen.
    virtual void showMessage(const std::string& text) = 0;
    // Makes a part the current one, as its mixer strip does.
    virtual void selectPart(int part) = 0;
    // The transport buttons: 0 stop, 1 play, 2 record.
    virtual void transportButton(int button) = 0;
    // Patterns: how many a bank (0 user, 1-4 factory) holds, whether a slot
    // holds a pattern (not the empty one), and opening one by its code.
    virtual int patternsInBank(int bank) const = 0;
    virtual bool patternExists(int32_t code) const = 0;
    virtual void openPattern(int32_t code) = 0;
    // Edits of the current part's steps: an undo entry for the part before
    // the driver changes them; clearing a part's notes in every bar and its
    // automation; undo and redo.
    virtual void addUndoForPart(int part) = 0;
    virtual void clearPart(int part) = 0;
    virtual void undoRedo(bool redo) = 0;
};

}  // namespace tonvaro
