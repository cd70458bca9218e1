#include "app/ui/panel/PanelPages.h"

#include "app/AppEngine.h"
#include "app/ui/screen/QBScreen.h"

namespace tonvaro {

void PanelPages::setPadMode(int) {}

void PanelPages::displayPadMode() {}

void PanelPages::displayCursorsAndPads() {
    if (screen_) screen_->update();
}

bool PanelPages::sliceEditor() const { return false; }

int PanelPages::curSlice() const { return 0; }

int PanelPages::padMode() const { return 1; }

std::shared_ptr<RKPad> PanelPages::pad(int index) const { return pads_[size_t(index & 15)]; }

int PanelPages::noteForPad(int index) const { return 60 + index; }

int PanelPages::tpadmode() const { return 0; }

void PanelPages::setTpadmode(int) {}

void PanelPages::showCurrentSlice() {}

void PanelPages::displayPads() {}

void PanelPages::displayKeyLabels() {}

int PanelPages::editStep() const { return 0; }

void PanelPages::setEditStepMulti(int) {}

void PanelPages::selectPartWithPads(int part) {
    engine_.curPart = part;
    if (screen_) screen_->partlabel().setText("Part " + std::to_string(part + 1));
}

}  // namespace tonvaro

namespace tonvaro {

void PanelPages::tapPadBegin(int, double, double) {}

void PanelPages::tapPadEnd(int) {}

void PanelPages::displayTpadMode() {}

void PanelPages::displayPadLabels() {}

void PanelPages::endPadUndoSessions() {}

}  // namespace tonvaro
