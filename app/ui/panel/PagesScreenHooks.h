#pragma once

#include <optional>

#include "app/ui/screen/ScreenPanelHooks.h"
#include "engine/core/one_note.h"

namespace tonvaro {

class AppEngine;
class PanelPages;

// What the screen reads of the app's panel pages and asks of them beyond
// the named effects: pad mode, slice editor, frame count, note previews,
// the default note for entry and adding a pattern to a song. Main thread.
class PagesScreenHooks : public ScreenPanelHooks {
public:
    PagesScreenHooks(PanelPages& pages, AppEngine& engine) : pages_(pages), engine_(engine) {}

    int padMode() const override;
    bool sliceEditorOpen() const override;
    int curSlice() const override;
    std::optional<int> frameCount() const override;
    int frameCountShift() const override;
    void previewNote(int step, int number) override;
    void loadDefaultNoteFrom(std::optional<int> step) override;
    void addPatternToSong(int32_t pattern, int song, int position, bool insert) override;

    // The note step entry writes next: the last one loaded from a step, or
    // none for the part's own default.
    const std::optional<one_note>& defaultNote() const { return defaultNote_; }

private:
    PanelPages& pages_;
    AppEngine& engine_;
    std::optional<one_note> defaultNote_;
};

}  // namespace tonvaro
