#include "engine/core/QBDSP.h"
#include "panel/controls/PadArpeggioNotes.h"
#include "plugin/ui/SKPad.h"
#include "plugin/ui/SKTouchPad.h"
#include "plugin/ui/TAVTouch.h"
#include "plugin/ui/WidgetPanel.h"

namespace tonvaro {

QBDSP* SKTouchPad::engine() const {
    auto panel = mainlayer();
    return panel ? panel->engine() : nullptr;
}

bool SKTouchPad::touchBegan(const TAVTouch& touch) {
    auto panel = mainlayer();
    return gesture_.touchBegan(panel.get(), touch.panelTouch(*this));
}

bool SKTouchPad::touchMoved(const TAVTouch& touch) {
    auto panel = mainlayer();
    return gesture_.touchMoved(panel.get(), touch.panelTouch(*this));
}

void SKTouchPad::touchEnded(const TAVTouch& touch) {
    auto panel = mainlayer();
    gesture_.touchEnded(panel.get(), touch.panelTouch(*this));
}

void SKTouchPad::releaseTouch() {
    auto panel = mainlayer();
    gesture_.releaseTouch(panel.get());
}

void SKTouchPad::releaseNote() { gesture_.releaseNote(engine()); }

void SKTouchPad::removeLatch() { gesture_.removeLatch(engine()); }

// The arpeggiator takes its notes from the held pads, as the pad mode plays
// them, the notes passed on as they are; with no pad held it keeps the notes
// it has.
void SKTouchPad::holdPadNotes(QBDSP& e, QBARP& arp, int32_t part) {
    auto panel = mainlayer();
    const PadArpeggioNotes notes{[&panel](int pad) { return panel->noteForPad(pad); },
                                 [](int32_t note) { return note; }, false};
    holdPadNotesForArpeggio(*panel, e, arp, part, notes);
}

}  // namespace tonvaro
