#include "app/ui/panel/PanelPages.h"

namespace tonvaro {

void PanelPages::updateControlWithParameter(QBParam) {}

void PanelPages::readControls() {}

void PanelPages::cancelMidiLearn() {}

void PanelPages::specialMidiControl(int32_t, int32_t, int32_t) {}

bool PanelPages::midiLearnArmed() const { return false; }

void PanelPages::setMidiLearnControl(std::shared_ptr<AppControl>) {}

void PanelPages::sendMidiControlChange(int32_t, int32_t, int32_t) {}

}  // namespace tonvaro
