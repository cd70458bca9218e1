#include "app/ui/panel/PanelScreenServices.h"

#include "app/ui/panel/PanelContent.h"
#include "app/ui/screen/QBScreen.h"

namespace tonvaro {

void PanelScreenServices::showMessage(const std::string& text) {
    if (QBScreen* screen = content_.screen()) screen->showMessage(text);
}

// The app screen draws neither a step cursor nor the part's colour mark
// yet: the engine's asks for them leave the screen as it is.
void PanelScreenServices::setStepCursor(int) {}
void PanelScreenServices::showPartColor() {}

}  // namespace tonvaro
