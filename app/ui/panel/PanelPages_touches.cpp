#include "app/ui/panel/PanelPages.h"

#include "platform/sg/Touch.h"

namespace tonvaro {

void PanelPages::touchBegan(const sg::Touch&) {}

void PanelPages::touchMoved(const sg::Touch&) {}

void PanelPages::touchEnded(const sg::Touch&) {}

void PanelPages::releaseTouches() { touchesHeld_ = 0; }

bool PanelPages::buttonHeld(PadButton) const { return false; }

}  // namespace tonvaro
