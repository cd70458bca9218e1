#include "app/ui/panel/PanelPages.h"

#include "platform/sg/Touch.h"

namespace tonvaro {

void PanelPages::touchBegan(const sg::Touch&) {}

void PanelPages::touchMoved(const sg::Touch&) {}

void PanelPages::touchEnded(const sg::Touch&) {}

void PanelPages::releaseTouches() { touchesHeld_ = 0; }

void PanelPages::startDraggingPart(int) {}

void PanelPages::partDragToPosition(sg::Point) {}

void PanelPages::endDraggingPart() {}

}  // namespace tonvaro
