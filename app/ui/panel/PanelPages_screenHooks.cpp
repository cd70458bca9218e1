// The screen's hooks into the pages and the named effects of the screen's
// editors (ENTER lit, EDIT blinking, controls and labels refreshed).

#include "app/engine/AppEngine.h"
#include "app/ui/panel/PagesScreenHooks.h"
#include "app/ui/panel/PanelPages.h"
#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/RKButton.h"
#include "engine/store/SongList.h"
#include "panel/EditorLights.h"
#include "panel/SongPositionEdits.h"

namespace tonvaro {

namespace {
// The screen's browsing mode that lists the patterns.
constexpr int kPatternBrowser = 7;
}  // namespace

int PagesScreenHooks::padMode() const { return pages_.padMode(); }
bool PagesScreenHooks::sliceEditorOpen() const { return pages_.sliceEditor(); }
int PagesScreenHooks::curSlice() const { return pages_.curSlice(); }
std::optional<int> PagesScreenHooks::frameCount() const { return pages_.frameCount(); }
int PagesScreenHooks::frameCountShift() const { return pages_.frameCountShift(); }

void PagesScreenHooks::previewNote(int step, int number) {
    one_part_param& part = engine_.partRecord(engine_.curPart);
    if (step < 0 || step >= kStepsPerPart || !part.notes[step].on) return;
    engine_.triggerStep(part, step, 0, number, 0.0);
}

void PagesScreenHooks::loadDefaultNoteFrom(std::optional<int> step) {
    if (!step) defaultNote_.reset();
    else if (*step >= 0 && *step < kStepsPerPart) defaultNote_ = engine_.partRecord(engine_.curPart).notes[*step];
}

void PagesScreenHooks::addPatternToSong(int32_t pattern, int song, int position, bool insert) {
    const std::optional<plist::Dictionary> current = Songs().song(song);
    if (!current) return;
    if (auto edited = songWithPosition(*current, songPositionForPattern(pattern), position, insert))
        Songs().replaceSong(song, std::move(*edited));
}

void PanelPages::connectScreenHooks() {
    screenHooks_ = std::make_unique<PagesScreenHooks>(*this, engine_);
    screen_->setPanelHooks(screenHooks_.get());
}

void PanelPages::disconnectScreenHooks() {
    if (screen_) screen_->setPanelHooks(nullptr);
}

// The pattern browser's lists follow the pattern that now plays.
void PanelPages::followPatternInBrowser() {
    if (screen_ && selectionMode() == kPatternBrowser) screen_->updatePatternCursor();
}

}  // namespace tonvaro
