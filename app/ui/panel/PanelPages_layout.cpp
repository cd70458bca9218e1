#include "app/ui/panel/PanelPages.h"

#include "app/AppEngine.h"
#include "app/ui/screen/QBScreen.h"

namespace tonvaro {

void PanelPages::selectPart(int part) { selectPartWithPads(part); }

void PanelPages::updateEditLabels() {}

QBTouchPad* PanelPages::touchPad() const { return nullptr; }

QBBar* PanelPages::barControl() const { return nullptr; }

void PanelPages::openPage(int page) { screenPage_ = page; }

void PanelPages::changeSkinPresetTo(int) {}

void PanelPages::changeTapOrLoop() {}

void PanelPages::lightSelectionMode(int) {}

void PanelPages::blowSpeaker(float) {}

void PanelPages::showPartMeter(const std::array<float, 10>&) {}

sg::Color PanelPages::editLinesColor() const { return sg::Color::rgb8(255, 255, 255); }

}  // namespace tonvaro
