/*
 * Passes the engine's messages, step cursor and part colour on to the QBScreen, asking
 * PanelContent for it on each call and dropping the request while there is none.
 */
#include "app/ui/panel/PanelScreenServices.h"

#include "app/ui/panel/PanelContent.h"
#include "app/ui/screen/QBScreen.h"

namespace tonvaro {

void PanelScreenServices::showMessage(const std::string& text) {
    if (QBScreen* screen = content_.screen()) screen->showMessage(text);
}

void PanelScreenServices::setStepCursor(int step) {
    if (QBScreen* screen = content_.screen()) screen->setStepCursor(step);
}

void PanelScreenServices::showPartColor() {
    if (QBScreen* screen = content_.screen()) screen->showPartColor();
}

}  // namespace tonvaro
