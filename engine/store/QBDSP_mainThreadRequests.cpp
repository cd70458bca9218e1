// The engine's own work that the render thread posts to the main thread:
// what must not run on the render thread (files, the undo history, the song
// list) but belongs to the engine rather than to the front panel.
#include "engine/core/FrontPanelServices.h"
#include "engine/core/QBDSP.h"
#include "engine/store/SongList.h"
#include "engine/store/UndoMan.h"

namespace tonvaro {

bool QBDSP::performEngineRequest(const PanelRequest& request, FrontPanelServices* panel) {
    (void)panel;
    switch (request.kind) {
        case PanelRequestKind::UndoForAutomation:
            undoMan->addUndoForAutomator(request.a);
            return true;
        case PanelRequestKind::UndoForCurrentSong:
            undoMan->addUndoForCurrentSong();
            Songs().setSongValue(currentSong, "CHG", plist::Value(true));  // the song is marked changed
            if (panel) panel->showPresetName();
            return true;
        case PanelRequestKind::LoadPattern:
            // A program change with no panel to open the pattern. The flag
            // is cleared first so that no new swap starts; one under way
            // still owns the background bank, and the load waits for it.
            duduvaPatternReady.store(false, std::memory_order_seq_cst);
            if (duduvaSwapping.load(std::memory_order_seq_cst)) {
                deferredPatternLoad = request.a;
                return true;
            }
            // A load deferred earlier in this drain is older than this one:
            // carrying it out later would switch back to its pattern.
            deferredPatternLoad = kNoDeferredPatternLoad;
            loadDuduvaPattern(request.a);
            goToPattern = request.a;
            return true;
        case PanelRequestKind::SaveSongAutomation:
            saveHandedOverSongAutomation();
            return true;
        case PanelRequestKind::StopAtPatternEnd:
            finishStopAtPatternEnd(request.a, panel);
            return true;
        default: return false;
    }
}

}  // namespace tonvaro
