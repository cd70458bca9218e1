// UNDO and REDO from the panel, and the engine's request to stop recording.
#include "app/engine/AppEngine.h"
#include "app/ui/panel/PanelPages.h"
#include "app/ui/screen/QBScreen.h"
#include "engine/core/PlayMode.h"
#include "engine/store/UndoMan.h"
#include "panel/PartClearing.h"

namespace tonvaro {
namespace {

constexpr int kSongList = 7;

}  // namespace

// Whatever the history held, the panel is read again: a restore may have
// changed any part, parameter or step.
void PanelPages::undoRedo(int direction) {
    std::optional<std::string> failure;
    if (engine_.undoMan) failure = undoOrRedo(*engine_.undoMan, direction);
    if (engine_.playMode & kRecording) transportButton(2);
    refreshAllControls();
    if (screen_) {
        const int mode = screen_->selectionMode();
        const bool relist = (mode >= 1 && mode <= 6) || (mode == kSongList && engine_.globals.SSongMode != 0);
        if (relist) screen_->enterSelectionMode(mode);
        if (stepEditor()) {
            screen_->showEditor();
            setEditStepMulti(0);
            screen_->setStepCursor(editStep());
        }
    }
    if (failure) showMessage(*failure);
    selectPart(engine_.curPart);
    showPresetName();
    if (screen_ && screen_->sampleEditorOpen()) screen_->showSampleEditor();
    engine_.midiBonds = 0;
}

void PanelPages::stopRecording() {
    if (engine_.playMode & kRecording) transportButton(2);
}

}  // namespace tonvaro
