#pragma once

#include <cstdint>
#include <optional>

namespace tonvaro {

// What the app screen reads of the front panel and asks of it beyond its
// named effects: the pad mode and slice editor that the sample view follows,
// the panel's frame count that the step editor blinks by, note previews and
// the default note for entry, and adding a pattern to a song. The screen
// holds it weakly (a plain pointer the panel clears); each answer below is
// what the screen assumes without a panel. Main thread only.
class ScreenPanelHooks {
public:
    virtual ~ScreenPanelHooks() = default;

    virtual int padMode() const { return 1; }
    virtual bool sliceEditorOpen() const { return false; }
    // The slice the slice editor edits, 0..15.
    virtual int curSlice() const { return 0; }
    // The panel's frame counter and its shift (1 at 120 frames a second).
    virtual std::optional<int> frameCount() const { return std::nullopt; }
    virtual int frameCountShift() const { return 0; }

    // Plays step `step` of the current part: number 0 all its notes, 1..4
    // that voice.
    virtual void previewNote(int /*step*/, int /*number*/) {}
    // The note that entry writes next becomes that step's; none resets it.
    virtual void loadDefaultNoteFrom(std::optional<int> /*step*/) {}
    // Adds pattern `pattern` to song `song`: position -1 appends; otherwise
    // inserts before `position` or replaces it.
    virtual void addPatternToSong(int32_t /*pattern*/, int /*song*/, int /*position*/, bool /*insert*/) {}
};

}  // namespace tonvaro
