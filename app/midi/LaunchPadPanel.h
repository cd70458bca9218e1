#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tonvaro {

// What the Launchpad driver needs of the app's front panel: its pad mode,
// the notes and chords its pads would play, and its screen for hints. The
// front panel implements it; without one the driver keeps its own pad mode
// and jump state, selects parts in the engine alone, follows the playing bar
// itself, and KEYS and CHORDS pads, the transport buttons, the patterns page
// and the step edits that need an undo entry do nothing. Main thread.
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
    // Saves the current user pattern, or the song in song mode (WRITE).
    virtual void writeButton() = 0;
    // Shows the pattern or song name again (after a song is marked changed).
    virtual void showPresetName() = 0;
    // The jump state the pads and the JUMP button share: 0 none, 1 pads
    // marked (the JUMP button blinks), 2 resynchronise at the last release.
    virtual int jumpSyncMode() const = 0;
    virtual void setJumpSyncMode(int mode) = 0;
    // The record button blinks while the XY pad records automation, and
    // shows recording again after.
    virtual void showRecordingAutomation(bool recording) = 0;
    // The mixer page: open or closed, redrawn, and the marker over the
    // eight strips the Launchpad shows (first strip, -1 hidden).
    virtual void openMixerPage(bool open) = 0;
    virtual void refreshMixer() = 0;
    virtual void setLaunchpadCursor(int firstStrip) = 0;
    // The panel is not shown: it does not follow the playing bar itself.
    virtual bool inBackground() const = 0;
};

}  // namespace tonvaro
