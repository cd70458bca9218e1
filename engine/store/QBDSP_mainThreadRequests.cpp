// The engine's own work that the render thread posts to the main thread:
// what must not run on the render thread (files, the undo history, the song
// list) but belongs to the engine rather than to the front panel.
#include "engine/core/FrontPanelServices.h"
#include "engine/core/QBDSP.h"

namespace tonvaro {

bool QBDSP::performEngineRequest(const PanelRequest& request, FrontPanelServices* panel) {
    (void)panel;
    switch (request.kind) {
        default: return false;
    }
}

}  // namespace tonvaro
