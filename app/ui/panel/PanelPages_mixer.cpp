#include "app/ui/panel/PanelPages.h"

namespace tonvaro {

void PanelPages::refreshMixer() {}

void PanelPages::updateMixer() {}

void PanelPages::undoRedo(int) {}

void PanelPages::stopRecording() {}

void PanelPages::showParameter(QBParam) {}

void PanelPages::startDraggingPart(int) {}

void PanelPages::partDragToPosition(sg::Point) {}

void PanelPages::endDraggingPart() {}

}  // namespace tonvaro
