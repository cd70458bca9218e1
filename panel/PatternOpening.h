#pragma once

#include <cstdint>

namespace tonvaro {

class QBDSP;

// What opening a pattern asks of the front panel.
class PatternOpenPanel {
public:
    virtual ~PatternOpenPanel() = default;
    // 0 STOP, 2 RECORD.
    virtual void transportButton(int action) = 0;
    virtual void showPresetNameOfPattern(int32_t code) = 0;
};

// The code that opening `code` loads: "next" (-101) outside song mode
// becomes the user pattern after the sounding code, modulo 256 (user
// patterns wrap at 255, a factory code lands in the user bank, a slot or the
// host's pattern starts at user pattern 0); a factory code past its bank's end opens the user pattern of
// the same index; a song position of a song that does not exist opens the
// first song's first position. Nothing (-999) for what cannot be opened: an
// index past every bank, a position past its song's end, a negative code
// that names no slot or command. Other codes stay as they are.
int32_t patternCodeToOpen(const QBDSP& engine, int32_t code);

// Opens a pattern into the engine's background bank (nothing happens for a
// code that opens nothing), where the render
// thread switches it in at the pattern boundary. A paused transport stops
// and a recording (outside song mode) ends first; while stopped, the old
// sound is cut and the meters cleared before the new pattern is queued.
// Opening a stored pattern or the plug-in's own slot starts a fresh undo
// history.
void openPattern(QBDSP& engine, int32_t code, PatternOpenPanel& panel);

// Whether a pattern code the engine posted for opening (a program change,
// a chain, a song step) is one the panel opens: the engine's commands
// -102..-100, user patterns and song positions.
bool isPostedPatternCode(int32_t code);

// Whether a posted pattern opening first closes the screen's browsing
// mode: not while a loop is set, not in the main display or the pattern
// list, and not in the menus in song mode.
bool postedOpenLeavesSelection(bool loopSet, int32_t selectionMode, bool songMode);

}  // namespace tonvaro
